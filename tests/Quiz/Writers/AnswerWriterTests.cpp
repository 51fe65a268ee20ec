#include "Quiz/Writers/AnswerWriter.h"

#include "Quiz/ModelError.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::hit;
using WriterTest::RecordedProvider;

namespace {

const std::vector<PassageHit>& threePassages() {
    static const std::vector<PassageHit> passages{
        hit(11, QStringLiteral("Salt marshes flood twice a day with the tide."),
            QStringLiteral("Salt marshes"), QStringLiteral("Tides")),
        hit(12, QStringLiteral("Cordgrass holds the mud\n   against the tide, said the \"warden\"."),
            QStringLiteral("Salt marshes")),
        hit(13, QStringLiteral("Herons hunt in the creeks at low water."), QStringLiteral("Birds")),
    };
    return passages;
}

AnswerWriter::Reply reply(const std::string& json) {
    return JsonCodec<AnswerWriter::Reply>::decode(camelCaseKeys(Json::parse(json)));
}

} // namespace

TEST(AnswerQuoteRule, FindsQuotesUpToSpacingAndCanonicalForm) {
    struct Case {
        const char* name;
        QString quote;
        QString text;
        bool found;
    };
    const QString decomposed = QStringLiteral("Cafe\u0301 au lait is served");
    const std::vector<Case> cases{
        {"exact", "twice a day", "Salt marshes flood twice a day.", true},
        {"line breaks and runs of spaces", "holds the   mud against", "holds the mud\n\n against",
         true},
        {"tabs and no-break space count as white space", "the\tmud\u00A0against",
         "holds the mud against", true},
        {"letter case differs", "Twice a day", "Salt marshes flood twice a day.", false},
        {"curly against straight quotation marks", "the \u201Cwarden\u201D", "said the \"warden\"",
         false},
        {"three characters never count", "day", "twice a day", false},
        {"three characters after squeezing", "  d a ", "d a y", false},
        {"four characters count", "a da", "twice a day", true},
        {"composed against decomposed", QStringLiteral("Caf\u00E9 au lait"), decomposed, true},
        {"punctuation counts", "twice a day!", "twice a day.", false},
        {"empty quote", "", "anything", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassageAnswer::quote(c.quote, c.text), c.found) << c.name;
}

TEST(AnswerCheck, KeepsWhatTracesAndDropsTheRest) {
    struct Case {
        const char* name;
        bool inMargin;
        std::string reply;
        std::vector<QString> kept;
        int dropped;
        std::optional<QString> unsaid = std::nullopt;
    };
    const std::vector<Case> cases{
        {"every sentence traced", false,
         R"({"answerable":true,"sentences":[{"text":"They flood twice daily.","cites":[{"passage":"p1","quote":"flood twice a day"}]},{"text":"Grass holds mud.","cites":[{"passage":"p2","quote":"holds the mud against the tide"}]}]})",
         {"They flood twice daily.", "Grass holds mud."}, 0},
        {"a quote not in its passage drops only its sentence", false,
         R"({"answerable":true,"sentences":[{"text":"Kept.","cites":[{"passage":"p1","quote":"flood twice a day"}]},{"text":"Invented.","cites":[{"passage":"p3","quote":"herons sleep at noon"}]}]})",
         {"Kept."}, 1},
        {"one bad quote among good ones drops the sentence", false,
         R"({"answerable":true,"sentences":[{"text":"Mixed.","cites":[{"passage":"p1","quote":"flood twice a day"},{"passage":"p2","quote":"the mud is red"}]},{"text":"Kept.","cites":[{"passage":"p3","quote":"hunt in the creeks"}]}]})",
         {"Kept."}, 1},
        {"an uncited library sentence is dropped", false,
         R"({"answerable":true,"sentences":[{"text":"From nowhere.","cites":[]},{"text":"Kept.","cites":[{"passage":"p3","quote":"hunt in the creeks"}]}]})",
         {"Kept."}, 1},
        {"an uncited margin sentence stays", true,
         R"({"answerable":true,"sentences":[{"text":"Tides follow the moon.","cites":[]}],"unsaid":""})",
         {"Tides follow the moon."}, 0},
        {"a blank sentence is dropped", true,
         R"({"answerable":true,"sentences":[{"text":"  \n","cites":[]},{"text":"Kept.","cites":[]}],"unsaid":""})",
         {"Kept."}, 1},
        {"the margin unsaid line is its first sentence", true,
         R"({"answerable":false,"sentences":[],"unsaid":"  It does not say why. Nor when.  "})",
         {}, 0, QStringLiteral("It does not say why.")},
        {"a library unsaid line is ignored", false,
         R"({"answerable":true,"sentences":[{"text":"Kept.","cites":[{"passage":"p1","quote":"flood twice a day"}]}],"unsaid":"Not shown."})",
         {"Kept."}, 0},
        {"an id whose number carries a sign", false,
         R"({"answerable":true,"sentences":[{"text":"Kept.","cites":[{"passage":"p+1","quote":"flood twice a day"}]}]})",
         {"Kept."}, 0},
    };
    for (const Case& c : cases) {
        AnswerWriter::Outcome outcome = AnswerWriter::check(reply(c.reply), threePassages(), c.inMargin);
        const PassageAnswer* answer = std::get_if<PassageAnswer>(&outcome);
        ASSERT_TRUE(answer) << c.name;
        std::vector<QString> kept;
        for (const auto& sentence : answer->sentences) kept.push_back(sentence.text);
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(answer->dropped, c.dropped) << c.name;
        EXPECT_EQ(answer->unsaid, c.unsaid) << c.name;
        EXPECT_EQ(answer->passages, threePassages()) << c.name;
    }
}

TEST(AnswerCheck, NumbersCitationsAndKeepsOnePerPassage) {
    AnswerWriter::Outcome outcome = AnswerWriter::check(
        reply(R"({"answerable":true,"sentences":[{"text":"Both.","cites":[{"passage":"p3","quote":"hunt in the creeks"},{"passage":"p3","quote":"at low water"},{"passage":"p1","quote":"twice a day"}]}]})"),
        threePassages(), false);
    const auto& answer = std::get<PassageAnswer>(outcome);
    ASSERT_EQ(answer.sentences.size(), 1u);
    const std::vector<PassageAnswer::Citation> expected{
        {3, 13, QStringLiteral("hunt in the creeks")}, {1, 11, QStringLiteral("twice a day")}};
    EXPECT_EQ(answer.sentences[0].citations, expected);
}

TEST(AnswerCheck, FailsOrFindsNothingWhereTheReplyCannotStand) {
    struct Case {
        const char* name;
        bool inMargin;
        std::string reply;
        std::optional<AnswerError::Kind> error; // none: notFound
    };
    const std::vector<Case> cases{
        {"upper-case P", false,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"P1","quote":"twice a day"}]}]})",
         AnswerError::Kind::citedUnknownPassage},
        {"p0", false,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p0","quote":"twice a day"}]}]})",
         AnswerError::Kind::citedUnknownPassage},
        {"a space after p", false,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p 1","quote":"twice a day"}]}]})",
         AnswerError::Kind::citedUnknownPassage},
        {"past the last passage, after a failed quote", true,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p1","quote":"not there at all"},{"passage":"p4","quote":"twice a day"}]}],"unsaid":""})",
         AnswerError::Kind::citedUnknownPassage},
        {"a negative number", false,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p-1","quote":"twice a day"}]}]})",
         AnswerError::Kind::citedUnknownPassage},
        {"a library answer with nothing cited", false,
         R"({"answerable":true,"sentences":[{"text":"Only this.","cites":[]}]})",
         AnswerError::Kind::nothingTraced},
        {"every quote invented", false,
         R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p1","quote":"the moon pulls"}]}]})",
         AnswerError::Kind::nothingTraced},
        {"not answerable, no unsaid", true,
         R"({"answerable":false,"sentences":[{"text":"Ignored.","cites":[]}],"unsaid":"  "})", std::nullopt},
        {"answerable but empty", true, R"({"answerable":true,"sentences":[]})", std::nullopt},
        {"not answerable library answer", false, R"({"answerable":false,"sentences":[]})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        if (!c.error) {
            EXPECT_TRUE(std::holds_alternative<AnswerWriter::NotFound>(
                AnswerWriter::check(reply(c.reply), threePassages(), c.inMargin)))
                << c.name;
            continue;
        }
        try {
            AnswerWriter::check(reply(c.reply), threePassages(), c.inMargin);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const AnswerError& error) {
            EXPECT_EQ(error.kind, *c.error) << c.name;
            EXPECT_EQ(ModelFailure::message(error), QStringLiteral("The model call failed")) << c.name;
        }
    }
}

TEST(AnswerCheck, ErrorsCarryTheirSentences) {
    EXPECT_STREQ(AnswerError::citedUnknownPassage("p9").what(),
                 "Answer not shown: it cited a passage it was not given");
    EXPECT_STREQ(AnswerError::nothingTraced().what(),
                 "Answer not shown: none of it traced back to the passages");
}

TEST(AnswerPrompt, ListsNumberedPassagesAfterQuestionAndContext) {
    const QString expected =
        "Question: Why do they flood?\n"
        "\n"
        "Context, not evidence:\n"
        "The reader is in section 2.\n"
        "\n"
        "Passages:\n"
        "[p1] Salt marshes · Tides\n"
        "Salt marshes flood twice a day with the tide.\n"
        "\n"
        "[p2] Salt marshes\n"
        "Cordgrass holds the mud\n   against the tide, said the \"warden\".\n"
        "\n"
        "[p3] Birds\n"
        "Herons hunt in the creeks at low water.\n";
    EXPECT_EQ(AnswerWriter::prompt(QStringLiteral("Why do they flood?"),
                                   QStringLiteral("The reader is in section 2."), threePassages()),
              expected);
    EXPECT_TRUE(AnswerWriter::prompt(QStringLiteral("Q"), std::nullopt, {}).endsWith("\nPassages:"));
}

TEST(AnswerPrompt, CutsEachPassageAtTwoThousandCharacters) {
    const QString long_ = QString(1999, 'a') + QStringLiteral("e\u0301") + QStringLiteral("zzz");
    const QString block = AnswerWriter::passageBlock(hit(1, long_, QStringLiteral("T")));
    EXPECT_EQ(block, QStringLiteral("T\n") + QString(1999, 'a') + QStringLiteral("e\u0301"));
}

TEST(AnswerPrompt, SystemPromptsAndFormats) {
    const QString library = AnswerWriter::systemPrompt(false, false, false);
    const QString margin = AnswerWriter::systemPrompt(true, false, false);
    EXPECT_EQ(library.size(), 588);
    EXPECT_TRUE(library.startsWith("You answer a reader's question from passages"));
    EXPECT_EQ(margin.size(), 2175);
    EXPECT_EQ(margin.count('"'), 2);
    EXPECT_TRUE(margin.contains("for example \"It does not say why.\" It has no citation"));
    const QString tools = AnswerWriter::systemPrompt(false, true, false);
    EXPECT_EQ(tools.size(), 588 + 339);
    EXPECT_TRUE(tools.endsWith(" Search a few times at most, then answer."));
    const QString folders = AnswerWriter::systemPrompt(true, true, true);
    EXPECT_TRUE(folders.contains(" Folders on the reader's computer are linked to this project"));
    EXPECT_TRUE(folders.endsWith("quoting the file's own words."));

    const Json& schema = AnswerWriter::schema();
    EXPECT_EQ(schema["required"], Json::parse(R"(["answerable","sentences"])"));
    EXPECT_EQ(schema["additionalProperties"], false);
    const Json& cite = schema["properties"]["sentences"]["items"]["properties"]["cites"]["items"];
    EXPECT_EQ(cite["required"], Json::parse(R"(["passage","quote"])"));
    EXPECT_EQ(cite["additionalProperties"], false);
    EXPECT_EQ(AnswerWriter::marginSchema()["required"],
              Json::parse(R"(["answerable","sentences","unsaid"])"));
}

TEST(AnswerSecrets, ScansWhatWouldBeSentInOrder) {
    const QString key = QStringLiteral("AKIAABCDEFGHIJKLMNOP");
    std::vector<PassageHit> passages;
    for (int i = 1; i <= 9; ++i)
        passages.push_back(hit(i, QStringLiteral("Plain text %1.").arg(i), QStringLiteral("Doc %1").arg(i)));
    passages[8].text = QStringLiteral("deploy key ") + key;
    EXPECT_TRUE(AnswerWriter::secretHits(QStringLiteral("Q"), std::nullopt, passages, 8).empty());

    passages[1].title = QStringLiteral("Keys ") + key.left(0);
    passages[1].text = QStringLiteral("aws ") + key;
    const auto hits = AnswerWriter::secretHits(QStringLiteral("what is ") + key,
                                               QStringLiteral("context ") + key, passages, 8);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].place, QStringLiteral("your question"));
    EXPECT_EQ(hits[1].place, QStringLiteral("what goes with it"));
    EXPECT_EQ(hits[2].place, QStringLiteral("Keys "));
    EXPECT_FALSE(hits[0].kinds.empty());
}

TEST(AnswerWriterSend, AsksWithoutToolsAndChecksTheReply) {
    std::vector<PassageHit> passages;
    for (int i = 1; i <= 10; ++i) passages.push_back(hit(i, QStringLiteral("Passage number %1 here.").arg(i)));
    AnswerWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m1"), nullptr);
    RecordedProvider provider({
        R"({"answerable":true,"sentences":[{"text":"Eighth.","cites":[{"passage":"p8","quote":"Passage number 8"}]}]})",
        R"({"answerable":true,"sentences":[{"text":"Ninth.","cites":[{"passage":"p9","quote":"Passage number 9"}]}]})",
        R"({"answerable":true})",
        "not json",
    });
    auto outcome = writer.answer(provider, false, QStringLiteral("Which?"), passages);
    EXPECT_EQ(std::get<PassageAnswer>(outcome).passages.size(), 8u);
    const ClaudeClientRequest& request = provider.requests.at(0);
    EXPECT_EQ(request.model, QStringLiteral("m1"));
    EXPECT_EQ(request.effort, QStringLiteral("low"));
    EXPECT_EQ(request.maxTokens, 1500);
    EXPECT_EQ(request.timeout.count(), 90.0);
    EXPECT_TRUE(request.retriesTimeouts);
    EXPECT_FALSE(request.tools);
    EXPECT_EQ(request.system, AnswerWriter::systemPrompt(false, false, false));
    EXPECT_FALSE(request.prompt.contains("[p9]"));

    EXPECT_THROW(writer.answer(provider, false, QStringLiteral("Which?"), passages), AnswerError);
    for (const char* broken : {"missing sentences", "not JSON"}) {
        try {
            writer.answer(provider, false, QStringLiteral("Which?"), passages);
            ADD_FAILURE() << broken;
        } catch (const ModelError& error) {
            EXPECT_EQ(error.kind, ModelError::Kind::malformed) << broken;
        }
    }
}

TEST(AnswerWriterSend, PassesTheProvidersErrorsUnchanged) {
    AnswerWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m"), nullptr);
    RecordedProvider provider({R"({"answerable":true,"sentences":[]})"});
    provider.stopReason = "max_tokens";
    try {
        writer.answer(provider, false, QStringLiteral("Q"), {});
        ADD_FAILURE();
    } catch (const ModelError& error) {
        EXPECT_EQ(error.kind, ModelError::Kind::truncated);
    }
}

TEST(AnswerWriterSend, AMarginQuestionWithNoPassagesKeepsUncitedSentences) {
    AnswerWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m"), nullptr);
    writer.inMargin = true;
    RecordedProvider provider({
        R"({"answerable":true,"sentences":[{"text":"From what I know.","cites":[]}],"unsaid":""})",
        R"({"answerable":true,"sentences":[{"text":"Cites.","cites":[{"passage":"p1","quote":"anything at all"}]}],"unsaid":""})",
    });
    auto outcome = writer.answer(provider, false, QStringLiteral("Q"), {});
    EXPECT_EQ(std::get<PassageAnswer>(outcome).sentences.size(), 1u);
    EXPECT_TRUE(provider.requests[0].prompt.endsWith("Passages:"));
    EXPECT_EQ(provider.requests[0].schema, AnswerWriter::marginSchema());
    EXPECT_THROW(writer.answer(provider, false, QStringLiteral("Q"), {}), AnswerError);
}

TEST(AnswerLinks, ResolveToTheNumberedPassage) {
    PassageAnswer answer{{}, 0, threePassages(), std::nullopt};
    EXPECT_EQ(answer.passage(QUrl(QStringLiteral("cite:2")), QStringLiteral("cite"))->id, 12);
    for (const char* link : {"cite:0", "cite:x", "cite:4", "cite:-1", "other:2", "cite:2x"})
        EXPECT_FALSE(answer.passage(QUrl(QString::fromLatin1(link)), QStringLiteral("cite"))) << link;
}
