#include "app/margin/MarginTestSupport.h"

#include "Quiz/APIBase.h"
#include "Quiz/FakeClaudeProgram.h"
#include "Quiz/QuizTestSupport.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/FigureWriter.h"

#include <QFile>

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

const QString awsKey = QStringLiteral("AKIAABCDEFGHIJKLMNOP");
const std::string answered =
    R"({"answerable":true,"sentences":[{"text":"They flood.","cites":[{"passage":"p1","quote":"flood twice a day"}]}],"unsaid":""})";

using QuizTest::FakeClaudeProgram;

// The Messages API pointed at a local server while a case runs, as a developer points it.
struct MarginAPIBaseOverride {
    explicit MarginAPIBaseOverride(const QString& base) { qputenv(APIBase::overrideVariable, base.toUtf8()); }
    ~MarginAPIBaseOverride() { qunsetenv(APIBase::overrideVariable); }
};

// A Messages API reply whose text is `structured`.
QByteArray messagesReply(const std::string& structured) {
    const Json reply = {{"content", Json::array({{{"type", "text"}, {"text", structured}}})},
                        {"stop_reason", "end_turn"}};
    return QByteArray::fromStdString(reply.dump());
}

// Every block says the same about the marshes, so whichever passage comes first holds the
// quote the recorded reply cites.
Document marshes() {
    std::vector<Block> blocks;
    for (const char* name : {"North", "South", "East"})
        blocks.push_back(paragraph(QStringLiteral("b") + name,
                                   QStringLiteral("%1 marshes lie low. Marshes flood twice a day. "
                                                  "Birds come when the water goes.")
                                       .arg(name)));
    return document(std::move(blocks));
}

class MarginSendTest : public MarginModelTest {
protected:
    void SetUp() override { settingsFile->setValue("readWithClaude", true); }

    MarginThread asked(const QString& question, Kind kind = Kind::ask) {
        MarginThread made = thread(kind, {MarginThread::Message::you(question)});
        margin->ledger().add(made);
        return made;
    }
    bool settled(const QUuid& id) {
        return waitFor([&] { return !isWorking(id); }, 20000);
    }
    void indexPassages() { store->backfillPassages(100); }
};

class MarginMarshesTest : public MarginSendTest {
protected:
    MarginMarshesTest() {
        doc = marshes();
        entry = stored(doc);
        plan = ReadingPlan(doc, sectionSizes, true);
        session = openWithHost();
        margin = std::make_unique<MarginModel>(*session, display);
    }

    // The reply's one citation points at a sentence of this document that holds the quote.
    void expectCitesTheFlooding(const MarginThread::Message& reply) {
        ASSERT_EQ(reply.sentences[0].citations.size(), 1u);
        const auto& cited = reply.sentences[0].citations[0];
        EXPECT_EQ(cited.document, doc.id);
        ASSERT_TRUE(cited.sentence);
        const auto holding = std::find_if(plan.sentences.begin(), plan.sentences.end(),
                                          [&](const auto& sentence) { return sentence.id() == *cited.sentence; });
        ASSERT_NE(holding, plan.sentences.end());
        EXPECT_TRUE(plan.text(*holding).contains("flood twice a day"));
    }
};

TEST_F(MarginSendTest, TheGatesHoldKeepsTheQuestionAndOffersSettingsOrNotNow) {
    const std::vector<std::pair<MemoryHold, QString>> cases{
        {MemoryHold::aiOff, "Read with AI is off"},
        {MemoryHold::nothingConnected, "Nothing connected"},
        {MemoryHold::notSignedIn, "Claude Code is not signed in"}};
    for (const auto& [hold, text] : cases) {
        host.route = hold;
        const MarginThread made = asked(QStringLiteral("why?"));
        margin->sendAsTask(made.id, false);
        ASSERT_TRUE(settled(made.id));
        ASSERT_EQ(holdOf(made.id), MarginHold::blocked(hold));
        const MarginLine line = holdOf(made.id)->line();
        EXPECT_EQ(line.text, text);
        EXPECT_EQ(line.first.title, QStringLiteral("Settings"));
        ASSERT_TRUE(line.second);
        EXPECT_EQ(line.second->title, QStringLiteral("Not now"));
        EXPECT_EQ(inMargin(made.id)->messages.size(), 1u);

        margin->answer(line.first.answer, made.id);
        EXPECT_EQ(host.settingsShown.last(), QStringLiteral("agents"));
        margin->answer(line.second->answer, made.id);
        EXPECT_EQ(inMargin(made.id), nullptr);
        EXPECT_TRUE(storedThreads().empty());
    }
}

TEST_F(MarginSendTest, WithNothingToReadOnlyAConnectionWithToolsStillSends) {
    store->resetPassages();
    host.route = ModelConnection::apiKey(QStringLiteral("sk-test"));
    const MarginThread plain = asked(QStringLiteral("why?"));
    margin->sendAsTask(plain.id, false);
    ASSERT_TRUE(settled(plain.id));
    ASSERT_EQ(holdOf(plain.id), MarginHold::nothingToRead());
    EXPECT_EQ(holdOf(plain.id)->line().text, QStringLiteral("Nothing to read this from. Nothing was sent."));

    FakeClaudeProgram claude(R"({"answerable":false,"sentences":[],"unsaid":""})");
    host.route = claude.connection();
    const MarginThread withTools = asked(QStringLiteral("why?"));
    margin->sendAsTask(withTools.id, false);
    ASSERT_TRUE(settled(withTools.id));
    EXPECT_EQ(claude.runs(), 1);
    ASSERT_EQ(inMargin(withTools.id)->messages.size(), 2u);
    EXPECT_TRUE(inMargin(withTools.id)->messages[1].notFound);
}

TEST_F(MarginMarshesTest, AnAnswerLandsWithItsCitationResolvedToTheSentence) {
    indexPassages();
    FakeClaudeProgram claude(answered);
    host.route = claude.connection();
    const MarginThread made = asked(QStringLiteral("What happens to the marshes?"));
    margin->sendAsTask(made.id, false);
    ASSERT_TRUE(settled(made.id));
    ASSERT_EQ(inMargin(made.id)->messages.size(), 2u);
    const auto& reply = inMargin(made.id)->messages[1];
    EXPECT_EQ(reply.who, MarginThread::Message::Who::claude);
    ASSERT_EQ(reply.sentences.size(), 1u);
    expectCitesTheFlooding(reply);
    EXPECT_FALSE(reply.read) << "only the chat tells what it read";
    EXPECT_TRUE(margin->ledger().fresh().contains(reply.id));
    const auto kept = storedThreads();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].messages.size(), 2u);
}

// The Messages API road end to end against a local server: the request carries the key in
// its header and the gathered passages in its body, and only a reply whose quote is in a
// passage lands, with its citation resolved to the sentence; any other is held.
TEST_F(MarginMarshesTest, ThroughTheMessagesAPIOnlyACheckedAnswerLands) {
    indexPassages();
    const QString key = QStringLiteral("sk-test-margin-0123");
    struct Case {
        const char* name;
        std::string reply;
        bool lands;
        int dropped = 0;
    };
    const std::vector<Case> cases{
        {"cited", answered, true},
        {"one of two sentences cites words the passage lacks",
         R"({"answerable":true,"sentences":[{"text":"They flood.","cites":[{"passage":"p1","quote":"flood twice a day"}]},{"text":"They burn.","cites":[{"passage":"p1","quote":"burn every summer"}]}],"unsaid":""})",
         true, 1},
        {"quote in no passage",
         R"({"answerable":true,"sentences":[{"text":"They burn.","cites":[{"passage":"p1","quote":"burn every summer"}]}],"unsaid":""})",
         false},
        {"passage never sent",
         R"({"answerable":true,"sentences":[{"text":"They flood.","cites":[{"passage":"p40","quote":"flood twice a day"}]}],"unsaid":""})",
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QuizTest::ScriptedServer server({{200, {}, messagesReply(each.reply)}});
        const MarginAPIBaseOverride local(server.base());
        host.route = ModelConnection::apiKey(key);
        const MarginThread made = asked(QStringLiteral("What happens to the marshes?"));
        margin->sendAsTask(made.id, false);
        ASSERT_TRUE(settled(made.id));

        const auto received = server.received();
        ASSERT_FALSE(received.empty()) << "the request went to the public host";
        const QByteArray& request = received.front();
        EXPECT_TRUE(request.startsWith("POST /v1/messages ")) << request.left(80).toStdString();
        EXPECT_TRUE(request.toLower().contains("\r\nx-api-key: " + key.toUtf8().toLower() + "\r\n"));
        const QByteArray body = request.mid(request.indexOf("\r\n\r\n") + 4);
        EXPECT_FALSE(body.contains(key.toUtf8())) << "the key travels only in its header";
        EXPECT_TRUE(body.contains("What happens to the marshes?"));
        EXPECT_TRUE(body.contains("flood twice a day")) << "the passages go along";

        if (!each.lands) {
            ASSERT_TRUE(holdOf(made.id));
            EXPECT_EQ(holdOf(made.id)->line().first.answer, MarginLine::Answer::tryAgain);
            EXPECT_EQ(inMargin(made.id)->messages.size(), 1u);
            margin->answer(MarginLine::Answer::dismiss, made.id);
            continue;
        }
        EXPECT_EQ(received.size(), 1u);
        ASSERT_EQ(inMargin(made.id)->messages.size(), 2u);
        const auto& reply = inMargin(made.id)->messages[1];
        ASSERT_EQ(reply.sentences.size(), 1u);
        EXPECT_EQ(reply.sentences[0].text, QStringLiteral("They flood."));
        EXPECT_EQ(reply.dropped, each.dropped);
        expectCitesTheFlooding(reply);
        const auto kept = storedThreads();
        const auto stored = std::find_if(kept.begin(), kept.end(), [&](const auto& t) { return t.id == made.id; });
        ASSERT_NE(stored, kept.end());
        EXPECT_EQ(stored->messages.size(), 2u);
    }
}

TEST_F(MarginMarshesTest, AFailedOrUncheckableReplyHoldsTheQuestionWithTryAgain) {
    indexPassages();
    // A reply that cannot be read is the model's failure; a reply whose citations cannot be
    // used came back from a call that worked, and the line says what was wrong with it.
    const std::vector<std::pair<std::string, QString>> replies{
        {R"({"answer":"free text"})", QStringLiteral("The model call failed")},
        {R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p9","quote":"nowhere"}]}],"unsaid":""})",
         QStringLiteral("Answer not shown: it cited a passage it was not given")},
        {R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p1","quote":"nowhere"}]}],"unsaid":""})",
         QStringLiteral("Answer not shown: none of it traced back to the passages")}};
    for (const auto& [replied, shown] : replies) {
        FakeClaudeProgram claude(replied);
        host.route = claude.connection();
        const MarginThread made = asked(QStringLiteral("What happens to the marshes?"));
        margin->sendAsTask(made.id, false);
        ASSERT_TRUE(settled(made.id));
        ASSERT_TRUE(holdOf(made.id));
        const MarginLine line = holdOf(made.id)->line();
        EXPECT_EQ(line.text, shown);
        EXPECT_EQ(line.first.answer, MarginLine::Answer::tryAgain);
        EXPECT_EQ(inMargin(made.id)->messages.size(), 1u);
    }
}

TEST_F(MarginMarshesTest, ACredentialHoldsTheQuestionUntilSendAnyway) {
    indexPassages();
    FakeClaudeProgram claude(answered);
    host.route = claude.connection();
    const MarginThread made = asked("Is " + awsKey + " about the marshes?");
    margin->sendAsTask(made.id, false);
    ASSERT_TRUE(settled(made.id));
    ASSERT_TRUE(holdOf(made.id));
    const MarginLine line = holdOf(made.id)->line();
    EXPECT_TRUE(line.text.endsWith(QStringLiteral(" in this text. Not sent."))) << line.text.toStdString();
    EXPECT_EQ(line.first.title, QStringLiteral("Don’t send"));
    ASSERT_TRUE(line.second);
    EXPECT_EQ(line.second->answer, MarginLine::Answer::sendAnyway);
    EXPECT_EQ(claude.runs(), 0);

    margin->answer(MarginLine::Answer::sendAnyway, made.id);
    ASSERT_TRUE(settled(made.id));
    EXPECT_EQ(claude.runs(), 1);
    EXPECT_EQ(inMargin(made.id)->messages.size(), 2u);
    EXPECT_TRUE(claude.input().contains(awsKey.toUtf8()));
}

TEST_F(MarginMarshesTest, TryingAgainStopsTheFirstRequestAndOnlyTheSecondLands) {
    indexPassages();
    FakeClaudeProgram claude(answered, 1);
    host.route = claude.connection();
    const MarginThread made = asked(QStringLiteral("What happens to the marshes?"));
    margin->answer(MarginLine::Answer::tryAgain, made.id);
    const MarginTask first = std::get<MarginThreads::Working>(*margin->ledger().activityOf(made.id)).task;
    waitFor([&] { return claude.runs() == 1; });
    margin->answer(MarginLine::Answer::tryAgain, made.id);
    EXPECT_TRUE(first.isCancelled());
    ASSERT_TRUE(settled(made.id));
    EXPECT_TRUE(waitFor([&] { return first.hasEnded(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(inMargin(made.id)->messages.size(), 2u);
}

TEST_F(MarginMarshesTest, AChatReplyTellsWhatItRead) {
    indexPassages();
    FakeClaudeProgram claude(answered);
    host.route = claude.connection();
    MarginThread chat = thread(Kind::chat, {MarginThread::Message::you("What is this about?")});
    chat.range.reset();
    margin->ledger().add(chat);
    margin->sendAsTask(chat.id, false);
    ASSERT_TRUE(settled(chat.id));
    ASSERT_EQ(inMargin(chat.id)->messages.size(), 2u);
    ASSERT_TRUE(inMargin(chat.id)->messages[1].read);
    EXPECT_FALSE(inMargin(chat.id)->messages[1].read->isEmpty());
}

TEST_F(MarginSendTest, DismissingAFocusedThreadClearsTheFocusOnlyWhenItDisappears) {
    const MarginThread bare = asked(QStringLiteral("why?"));
    margin->setFocus({MarginFocus::Note{bare.id}});
    margin->dismiss(bare.id);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_EQ(inMargin(bare.id), nullptr);

    const MarginThread answeredThread = thread(Kind::ask, {MarginThread::Message::you("why?"),
                                                           claudeSays(QStringLiteral("So.")),
                                                           MarginThread::Message::you("and?")});
    margin->ledger().append(answeredThread);
    margin->setFocus({MarginFocus::Larger{answeredThread.id}});
    margin->dismiss(answeredThread.id);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Larger{answeredThread.id}});
    EXPECT_EQ(inMargin(answeredThread.id)->messages.size(), 2u);
}

std::string figureReply() {
    const MarginThread::Figure tide{QStringLiteral("Tide"), QString(), QStringLiteral("The sea comes in."),
                                    QStringLiteral("<svg viewBox=\"0 0 10 10\"><circle r=\"4\"/></svg>"),
                                    {QStringLiteral("s2")}};
    return Json{{"figures", Json::array({JsonCodec<MarginThread::Figure>::encode(tide)})}}.dump();
}

TEST_F(MarginMarshesTest, ADrawingLandsAsFiguresOfClaudes) {
    FakeClaudeProgram claude(figureReply());
    host.route = claude.connection();
    const MarginThread drawn = thread(Kind::draw, {}, 3, 5);
    margin->ledger().add(drawn);
    margin->sendAsTask(drawn.id, false);
    EXPECT_EQ(std::get<MarginThreads::Working>(*margin->ledger().activityOf(drawn.id)).label,
              QStringLiteral("Drawing"));
    ASSERT_TRUE(settled(drawn.id));
    ASSERT_EQ(inMargin(drawn.id)->messages.size(), 1u);
    const auto& reply = inMargin(drawn.id)->messages[0];
    ASSERT_EQ(reply.figures.size(), 1u);
    EXPECT_EQ(reply.figures[0].title, QStringLiteral("Tide"));
    EXPECT_FALSE(reply.notFound);
    EXPECT_EQ(storedThreads().size(), 1u);
}

TEST_F(MarginMarshesTest, AShapeOfferDrawsItsWholeSectionAndKeepsItsWords) {
    FakeClaudeProgram claude(figureReply());
    host.route = claude.connection();
    MarginThread shape = thread(Kind::draw, {}, 3, 5);
    shape.shape = SectionPlan::Shape::Kind::table;
    margin->ledger().add(shape);
    margin->sendAsTask(shape.id, false);
    ASSERT_TRUE(settled(shape.id));
    EXPECT_TRUE(claude.input().contains("East marshes lie low.")) << "every sentence of the section";
    EXPECT_EQ(inMargin(shape.id)->range, shape.range);
}

// The real program, offline and signed out, fails; the question shows that failure as its
// hold instead of working for ever.
TEST_F(MarginMarshesTest, TheRealProgramsFailureShowsAsTheHold) {
    const QString program = QuizTest::realClaude();
    if (!QFile::exists(program))
        GTEST_SKIP() << "scripts/setup --tests installs the claude program";
    indexPassages();
    QTemporaryDir home;
    const QByteArray ownHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    host.route = ModelConnection::claudeCode({program});
    const MarginThread made = asked(QStringLiteral("What happens to the marshes?"));
    margin->sendAsTask(made.id, false);
    const bool ended = settled(made.id);
    qputenv("HOME", ownHome);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(holdOf(made.id));
    EXPECT_FALSE(holdOf(made.id)->line().text.isEmpty());
    EXPECT_EQ(inMargin(made.id)->messages.size(), 1u);
}

} // namespace
} // namespace lumera::testing
