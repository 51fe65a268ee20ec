#include "Quiz/LibraryToolServer.h"
#include "Quiz/ModelError.h"
#include "Quiz/QuizLibrary.h"
#include "Quiz/Writers/AnswerWriter.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::hit;
using WriterTest::RecordedProvider;

namespace {

std::vector<PassageHit> eightMadeUp() {
    std::vector<PassageHit> passages;
    for (int i = 1; i <= 8; ++i)
        passages.push_back(hit(1000 + i, QStringLiteral("Given passage %1 of eight.").arg(i)));
    return passages;
}

} // namespace

TEST(AnswerWithTools, CitesWhatTheToolsShowedAndUnregistersAfterwards) {
    QuizTest::SmallLibrary library;
    AnswerWriter writer(ModelConnection::claudeCode({QStringLiteral("/nowhere/claude")}),
                        QStringLiteral("m"), nullptr);
    writer.tools = library.session(LibraryToolSession::Scope::library());
    writer.inMargin = true;
    RecordedProvider provider({
        R"({"answerable":true,"sentences":[{"text":"Herons hunt the creeks.","cites":[{"passage":"p9","quote":"hunt in the creeks"},{"passage":"p2","quote":"Given passage 2"}]}],"unsaid":""})",
    });
    QString shown;
    provider.during = [&](const ClaudeClientRequest& request) {
        shown = WriterTest::callTool(request.tools->url, "search", Json{{"query", "herons creeks"}});
    };
    auto outcome = writer.answer(provider, true, QStringLiteral("Where do herons hunt?"), eightMadeUp());

    EXPECT_TRUE(shown.startsWith("[p9] Salt marshes")) << shown.toStdString();
    const PassageAnswer& answer = std::get<PassageAnswer>(outcome);
    ASSERT_GE(answer.passages.size(), 9u);
    ASSERT_EQ(answer.sentences.size(), 1u);
    ASSERT_EQ(answer.sentences[0].citations.size(), 2u);
    EXPECT_EQ(answer.sentences[0].citations[0].number, 9);
    EXPECT_EQ(answer.sentences[0].citations[0].passage, answer.passages[8].id);
    EXPECT_EQ(answer.sentences[0].citations[1].number, 2);

    const ClaudeClientRequest& request = provider.requests.at(0);
    ASSERT_TRUE(request.tools);
    EXPECT_EQ(request.tools->maxTurns, 10);
    EXPECT_EQ(request.timeout.count(), 240.0);
    EXPECT_EQ(request.system, AnswerWriter::systemPrompt(true, true, false));
    EXPECT_EQ(WriterTest::postToLoopback(request.tools->url, "{}").first, 404);
}

TEST(AnswerWithTools, UnregistersWhenSendingOrCheckingFails) {
    QuizTest::SmallLibrary library;
    AnswerWriter writer(ModelConnection::claudeCode({QStringLiteral("/nowhere/claude")}),
                        QStringLiteral("m"), nullptr);
    writer.tools = library.session(LibraryToolSession::Scope::library());
    RecordedProvider provider({
        "{broken",
        R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p30","quote":"anything"}]}]})",
    });
    bool servedWhileWriting = false;
    provider.during = [&](const ClaudeClientRequest& request) {
        servedWhileWriting = WriterTest::postToLoopback(request.tools->url, "{}").first == 200;
    };
    EXPECT_THROW(writer.answer(provider, true, QStringLiteral("Q"), eightMadeUp()), ModelError);
    EXPECT_TRUE(servedWhileWriting);
    EXPECT_EQ(WriterTest::postToLoopback(provider.requests.at(0).tools->url, "{}").first, 404);

    EXPECT_THROW(writer.answer(provider, true, QStringLiteral("Q"), eightMadeUp()), AnswerError);
    EXPECT_EQ(WriterTest::postToLoopback(provider.requests.at(1).tools->url, "{}").first, 404);
}

TEST(AnswerWithTools, AConnectionWithoutToolsNeverRegisters) {
    QuizTest::SmallLibrary library;
    AnswerWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m"), nullptr);
    writer.tools = library.session(LibraryToolSession::Scope::library());
    RecordedProvider provider({
        R"({"answerable":true,"sentences":[{"text":"A.","cites":[{"passage":"p1","quote":"Given passage 1"}]}]})",
    });
    writer.answer(provider, writer.connection.usesTools(), QStringLiteral("Q"), eightMadeUp());
    EXPECT_FALSE(provider.requests.at(0).tools);
    EXPECT_EQ(provider.requests.at(0).timeout.count(), 90.0);
    EXPECT_TRUE(writer.tools->passages().empty());
}
