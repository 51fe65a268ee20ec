/*
 * Tests a margin thread in its stored form and in the views taken from its messages. The first
 * half writes threads to a JSON body and reads them back, fixing which keys are written, how ids
 * and dates look and which bodies are refused. The second half checks what is worked out from the
 * messages: waiting questions, folded replies, the next question with what came before it,
 * searched parts, and the texts of a note. One thread with all its optional parts filled serves
 * the storage tests.
 */
#include "Library/Highlights/MarginThread.h"
#include "Library/Highlights/MarginThreadFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

using Kind = MarginThread::Kind;

// Given in lower case, while the body is expected to hold it in upper case.
const QUuid threadDocumentID = QUuid::fromString(QStringLiteral("1f0c7a52-9d3e-4b6a-8c21-5e7d9a0b3c4d"));

// Returns the keys in the order the object holds them. The tests compare that order as well, so it
// matters in which order a body is written.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> found;
    for (const auto& item : object.items())
        found.push_back(item.key());
    return found;
}

// A thread that fills every field, optional ones included.
MarginThread everything() {
    // The time has a fraction that binary numbers hold exactly, so the round trip can be compared
    // for equality.
    MarginThread made = thread(Kind::draw, {you("Draw it"), claude("")}, threadDocumentID, Date{12.25});
    made.range = WordRange{3, 7, "the quoted words", 1, WordRange::Place{"b1", 3, "b2", 0}};
    made.pageID = QUuid::createUuid();
    made.shape = SectionPlan::Shape::Kind::steps;
    made.guide = MarginThread::Guide::notSaid;
    MarginThread::Citation cited = citing(QUuid::createUuid(), 4, "a quote");
    cited.sentence = "s12";
    cited.claim = "c3";
    cited.file = FolderLines{"/home/r/notes", "docs/a.md", 3, 9};
    // A reference into the message list: adding a message to the thread while it is in use could
    // leave it dangling.
    MarginThread::Message& answer = made.messages[1];
    answer.sentences = {said("One.", {cited}), said("Two.")};
    answer.unsaid = "Nothing on dates.";
    answer.figures = {{"Map", "Look left", "The point", "<svg></svg>", {"s1", "s2"}}};
    answer.notFound = true;
    answer.dropped = 2;
    answer.read = "Read: two passages";
    BlockProposal proposal;
    proposal.id = QUuid::createUuid();
    // The thread's own document again, so this id appears twice in the body and is counted twice
    // below.
    proposal.documentID = threadDocumentID;
    proposal.edit = BlockEdit::insert({}, std::nullopt);
    proposal.asked = "Add a line";
    proposal.why = "It was missing.";
    proposal.createdAt = Date{40};
    answer.edit = proposal;
    return made;
}

} // namespace

TEST(MarginThreadTests, AChatThreadWritesOnlyWhatItHas) {
    // The creation time lies 86400 seconds after the reference date, and the body is expected to
    // hold just that distance, not Unix seconds.
    MarginThread chat = thread(Kind::chat, {you(" What is this? ")}, threadDocumentID,
                               Date::fromUnixSeconds(Date::referenceUnixSeconds + 86400));
    const Json object = Json::parse(MarginThreadJson::body(chat));

    // Range, page, shape and guide are unset here, and their keys are left out instead of being
    // written as null.
    EXPECT_EQ(keys(object),
              (std::vector<std::string>{"id", "documentID", "kind", "messages", "createdAt"}));
    EXPECT_EQ(object["kind"], "chat");
    EXPECT_EQ(object["createdAt"], 86400.0);
    EXPECT_EQ(object["documentID"], "1F0C7A52-9D3E-4B6A-8C21-5E7D9A0B3C4D");
    const Json& message = object["messages"][0];
    // Empty lists, false and zero are written all the same, because a message without figures or
    // notFound is refused on reading. The optional parts, such as unsaid, read and edit, are left
    // out.
    EXPECT_EQ(keys(message), (std::vector<std::string>{"id", "who", "text", "sentences", "figures",
                                                       "notFound", "dropped"}));
    EXPECT_EQ(message["who"], "you");
    EXPECT_EQ(message["text"], " What is this? ");
    EXPECT_EQ(message["sentences"], Json::array());
    EXPECT_EQ(message["notFound"], false);
    EXPECT_EQ(message["dropped"], 0);
    EXPECT_EQ(MarginThreadJson::thread(MarginThreadJson::body(chat)), chat);
}

// Forgetting finds threads by the upper-case text of an id inside their bodies.
TEST(MarginThreadTests, EveryIdInTheBodyIsUpperCase) {
    const MarginThread full = everything();
    const QString body = QString::fromStdString(MarginThreadJson::body(full));
    // The pattern takes both letter cases on purpose: an id in lower case is then found and fails
    // the comparison, where an upper-case pattern would pass over it.
    const QRegularExpression uuid(QStringLiteral(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    int ids = 0;
    // The count goes up in the loop header, once for each id found.
    for (auto match = uuid.globalMatch(body); match.hasNext(); ++ids) {
        const QString id = match.next().captured();
        EXPECT_EQ(id, id.toUpper());
    }
    // thread, document, page, two messages, the citation, the proposal and its document
    EXPECT_EQ(ids, 8);
    // Looks for these ids by the same text function that a search through the bodies would need,
    // so the two spellings cannot drift apart unnoticed.
    for (const QUuid& id : {full.id, full.documentID, *full.pageID, full.messages[1].id,
                            full.messages[1].sentences[0].citations[0].document})
        EXPECT_TRUE(body.contains(JsonCoding::uuidText(id))) << body.toStdString();
}

TEST(MarginThreadTests, EveryFieldComesBackFromTheBody) {
    const MarginThread full = everything();
    const std::string body = MarginThreadJson::body(full);
    // Equality of the whole thread covers the fields; the checks after it pin spellings and
    // nesting that a matching writer and reader could change together.
    EXPECT_EQ(MarginThreadJson::thread(body), full);
    const Json object = Json::parse(body);
    EXPECT_EQ(object["guide"], "not_said");
    EXPECT_EQ(object["shape"], "steps");
    EXPECT_EQ(object["range"]["row"], 1);
    EXPECT_EQ(object["messages"][1]["sentences"][0]["citations"][0]["file"]["path"], "docs/a.md");
    // This proposal inserts and changes no block, and its body has no key for a change.
    EXPECT_FALSE(object["messages"][1]["edit"].contains("change"));
}

TEST(MarginThreadTests, WhatReadsAndWhatIsUnreadable) {
    // The full body is the starting point, so each case differs from a readable thread by its one
    // change.
    const Json stored = Json::parse(MarginThreadJson::body(everything()));
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool reads;
    };
    // One unknown word in kind, speaker, shape or guide makes the whole thread unreadable; it is
    // not dropped or replaced by a default. A number written as text is refused too. Optional keys
    // may be missing or null, and keys the thread does not know are ignored.
    const std::vector<Case> cases{
        {"as written", [](Json&) {}, true},
        {"guide with a hyphen", [](Json& o) { o["guide"] = "not-said"; }, false},
        {"unknown kind", [](Json& o) { o["kind"] = "note"; }, false},
        {"unknown speaker", [](Json& o) { o["messages"][0]["who"] = "me"; }, false},
        {"no createdAt", [](Json& o) { o.erase("createdAt"); }, false},
        {"message without figures", [](Json& o) { o["messages"][0].erase("figures"); }, false},
        {"message without notFound", [](Json& o) { o["messages"][0].erase("notFound"); }, false},
        {"dropped as text", [](Json& o) { o["messages"][0]["dropped"] = "0"; }, false},
        {"messages missing", [](Json& o) { o.erase("messages"); }, false},
        {"unknown shape", [](Json& o) { o["shape"] = "tree"; }, false},
        {"optional keys missing",
         [](Json& o) {
             for (const char* key : {"range", "pageID", "shape", "guide"})
                 o.erase(key);
         },
         true},
        {"optional keys null",
         [](Json& o) {
             for (const char* key : {"range", "pageID", "shape", "guide"})
                 o[key] = nullptr;
             // An edit belongs to a message rather than to the thread, so it is set to null
             // separately.
             o["messages"][1]["edit"] = nullptr;
         },
         true},
        {"keys it does not have", [](Json& o) { o["colour"] = "red"; }, true},
    };
    for (const Case& each : cases) {
        // Each case changes a fresh copy; otherwise the changes would pile up from case to case.
        Json body = stored;
        each.change(body);
        EXPECT_EQ(MarginThreadJson::thread(body.dump()).has_value(), each.reads) << each.what;
    }
    // Text that is not JSON gives no thread, just as a wrong body does, and no exception reaches
    // the caller.
    EXPECT_FALSE(MarginThreadJson::thread("{not json"));

    Json bare = stored;
    for (const char* key : {"range", "pageID", "shape", "guide"})
        bare.erase(key);
    const std::optional<MarginThread> read = MarginThreadJson::thread(bare.dump());
    // Stops the test here, since the next line reads through the optional.
    ASSERT_TRUE(read);
    // Missing keys must leave the fields unset, not filled with default values.
    EXPECT_FALSE(read->range || read->pageID || read->shape || read->guide);
}

TEST(MarginThreadTests, WaitingFoldedAndTheNextQuestion) {
    struct Case {
        std::vector<MarginThread::Message> messages;
        int waiting;
        int folded;
        std::optional<QString> asked;
        int before;
    };
    // Waiting counts the reader's messages after the last reply: q1, a1, q2, q3 gives 2. The next
    // question is the first of these, q2, and before is the number of messages ahead of it, also
    // 2, so q3 is in neither. With nothing waiting, all messages come before. Folded is 0 with a
    // single reply, 2 with two and 3 with three, and the opening note counts as a reply.
    const std::vector<Case> cases{
        {{}, 0, 0, std::nullopt, 0},
        {{you("q1"), claude("a1"), you("q2"), you("q3")}, 2, 0, "q2", 2},
        {{you("q1"), claude("a1"), you("q2"), claude("a2"), claude("a3")}, 0, 3, std::nullopt, 5},
        {{you("q1"), you("q2")}, 2, 0, "q1", 0},
        {{claude("note"), you("q1"), claude("a1"), you("q2")}, 1, 2, "q2", 3},
    };
    for (const Case& each : cases) {
        const MarginThread made = thread(Kind::ask, each.messages);
        SCOPED_TRACE(::testing::PrintToString(each.messages.size()));
        EXPECT_EQ(made.waiting(), each.waiting);
        EXPECT_EQ(made.foldedReplies(), each.folded);
        const MarginThread::Question next = made.nextQuestion();
        EXPECT_EQ(next.asked, each.asked);
        // The messages before the question are expected whole and in order, as a prefix of the
        // thread.
        EXPECT_EQ(next.before, std::vector<MarginThread::Message>(
                                   each.messages.begin(), each.messages.begin() + each.before));
    }
}

TEST(MarginThreadTests, ASamePlaceIgnoresOnlyTitleAndQuote) {
    const MarginThread::Citation base = citing(threadDocumentID, 2, "words");
    // Changes a copy, so base stays the same for each comparison.
    auto with = [&](const std::function<void(MarginThread::Citation&)>& change) {
        MarginThread::Citation changed = base;
        change(changed);
        return changed;
    };
    // Title and quote are only how a place is shown; two citations that differ in nothing else
    // point to the same place.
    EXPECT_TRUE(base.isSamePlace(with([](auto& c) {
        c.title = "Other";
        c.quote = "other words";
    })));
    // The base has no file, sentence or claim, so setting one of them is enough to make it another
    // place.
    EXPECT_FALSE(base.isSamePlace(with([](auto& c) { c.file = FolderLines{"/f", "a.md", 1, 2}; })));
    EXPECT_FALSE(base.isSamePlace(with([](auto& c) { c.block = 3; })));
    EXPECT_FALSE(base.isSamePlace(with([](auto& c) { c.sentence = "s1"; })));
    EXPECT_FALSE(base.isSamePlace(with([](auto& c) { c.claim = "c1"; })));
    MarginThread::Citation filed = with([](auto& c) { c.file = FolderLines{"/f", "a.md", 1, 2}; });
    MarginThread::Citation otherLines = filed;
    // Same folder, path and first line: the last line alone, 3 instead of 2, makes the difference.
    otherLines.file->to = 3;
    EXPECT_FALSE(filed.isSamePlace(otherLines));
}

TEST(MarginThreadTests, GuidesRankCheckThenKeyThenNotSaid) {
    // A lower rank comes first. MarginThread::visible() shows two read notes by this order, so
    // changing it changes which notes a reader sees.
    EXPECT_LT(MarginThread::rank(MarginThread::Guide::check),
              MarginThread::rank(MarginThread::Guide::key));
    EXPECT_LT(MarginThread::rank(MarginThread::Guide::key),
              MarginThread::rank(MarginThread::Guide::notSaid));
}

TEST(MarginThreadTests, TheSearchedPartsOfAMessage) {
    MarginThread::Message message = claude("Plain text");
    message.sentences = {said("First."), said("Second.")};
    message.figures = {{"Title", "How to look", "Caption", "<svg/>", {"s1"}},
                       {"Bare", "", "Said", "<svg/>", {}}};
    // The parts come as text, then the sentences joined by spaces into one part, then title, note
    // and caption of each figure. The empty note of the second figure yields no part, and neither
    // the drawing nor its sentence ids are searched.
    EXPECT_EQ(message.searchedParts(),
              (std::vector<QString>{"Plain text", "First. Second.", "Title", "How to look",
                                    "Caption", "Bare", "Said"}));
    message.unsaid = "Not covered.";
    message.text = "";
    message.figures.clear();
    // An emptied text leaves no blank part behind, and what was left unsaid follows the sentences.
    EXPECT_EQ(message.searchedParts(), (std::vector<QString>{"First. Second.", "Not covered."}));
}

TEST(MarginThreadTests, TheNoteTextAndItsContext) {
    MarginThread asked = thread(Kind::ask, {you("Why so?")});
    EXPECT_EQ(asked.noteText(), "Why so?");
    EXPECT_TRUE(asked.isNote());
    // Without a range or citations there is no context, and the result is an empty string.
    EXPECT_EQ(asked.noteContext(), "");

    MarginThread::Message answer = claude("");
    answer.sentences = {
        said("Because.", {citing(threadDocumentID, 1, "c1"), citing(threadDocumentID, 2, "c2")})};
    answer.figures = {{"Map", "Note", "Caption", "<svg/>", {}}};
    asked.messages.push_back(answer);
    asked.range = WordRange{0, 1, "q", std::nullopt, std::nullopt};
    // One line for each part, the question first. The cited quotes are not in it; they belong to
    // the context.
    EXPECT_EQ(asked.noteText(), "Why so?\nBecause.\nMap\nNote\nCaption");
    // The quote of the thread's own range comes first, then those of the citations in order,
    // joined by spaces.
    EXPECT_EQ(asked.noteContext(), "q c1 c2");

    // The same messages under another kind: the kind alone decides that a change thread is no note
    // and has no note text.
    MarginThread change = asked;
    change.kind = Kind::change;
    EXPECT_EQ(change.noteText(), "");
    EXPECT_FALSE(change.isNote());
}

TEST(MarginThreadTests, TheAskedQuestionAndTheReplyOfANotesList) {
    MarginThread::Message onlyUnsaid = claude("");
    onlyUnsaid.unsaid = "Nothing on that.";
    MarginThread::Message onlyFigure = claude("");
    onlyFigure.figures = {{"Map.", "a note", "", "<svg/>", {}}};
    MarginThread::Message captioned = claude("");
    captioned.figures = {{"", "", "Rivers run south", "<svg/>", {}}};
    MarginThread::Message empty = claude("");
    // Text and sentences together: the sentences win and the text is passed over.
    MarginThread::Message spoken = claude("ignored text");
    spoken.sentences = {said(""), said("One."), said("Two.")};

    struct Case {
        std::vector<MarginThread::Message> messages;
        std::optional<QString> reply;
    };
    // The reply is the first of Claude's messages that has something to show. A figure stands in
    // with its title, or with its caption when the title is empty. "Map." keeps its one full stop,
    // while "Rivers run south" gets one added. The empty sentence in the fourth case leaves no
    // extra space.
    const std::vector<Case> cases{
        {{you("q"), onlyUnsaid}, "Nothing on that."},
        {{onlyFigure}, "Map."},
        {{captioned}, "Rivers run south."},
        {{empty, spoken}, "One. Two."},
        {{you("q"), empty}, std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(thread(Kind::ask, each.messages).noteReply(), each.reply);

    // The first message of the reader's that is not empty counts, so both Claude's "x" and the
    // blank one are skipped.
    EXPECT_EQ(thread(Kind::ask, {claude("x"), you(""), you("Second")}).noteAsked(), "Second");
    EXPECT_EQ(thread(Kind::ask, {claude("x")}).noteAsked(), std::nullopt);
}
