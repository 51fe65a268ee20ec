#include "Platform/JsonNesting.h"
#include "Quiz/ModelError.h"
#include "Quiz/ModelProvider.h"
#include "Quiz/ModelRequest.h"
#include "Quiz/TransportError.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(ModelFailure, OneSentenceAndFinalityForEveryKindOfFailure) {
    const QString refused = QStringLiteral("The connection was refused. Check it in Settings");
    const QString limit = QStringLiteral("Provider limit reached. Try again later");
    const QString trouble = QStringLiteral("The model is having trouble");
    const QString failed = QStringLiteral("The model call failed");
    struct Case {
        std::exception_ptr error;
        QString sentence;
        bool final;
    } cases[] = {
        {std::make_exception_ptr(ModelError::http(401, "x")), refused, false},
        {std::make_exception_ptr(ModelError::http(403, "x")), refused, false},
        {std::make_exception_ptr(ModelError::http(429, "x")), limit, false},
        {std::make_exception_ptr(ModelError::http(503, "x")), trouble, false},
        {std::make_exception_ptr(ModelError::http(599, "x")), trouble, false},
        {std::make_exception_ptr(ModelError::http(600, "x")), trouble, true},
        {std::make_exception_ptr(ModelError::http(404, "x")), failed, true},
        {std::make_exception_ptr(ModelError::http(408, "x")), failed, false},
        {std::make_exception_ptr(ModelError::http(409, "x")), failed, false},
        {std::make_exception_ptr(ModelError::http(400, "x")), failed, true},
        {std::make_exception_ptr(ModelError::malformed("{")), failed, true},
        {std::make_exception_ptr(ModelError::cli("Claude Code: Usage LIMIT reached")), limit,
         false},
        {std::make_exception_ptr(ModelError::cli("Claude Code: Exited with status 1")), failed,
         false},
        {std::make_exception_ptr(ModelError::notSignedIn("Claude Code")),
         QStringLiteral("Claude Code is not signed in. Open it once in Terminal."), false},
        {std::make_exception_ptr(ModelError::missingAPIKey()),
         QStringLiteral("Connect a model in Settings"), false},
        {std::make_exception_ptr(ModelError::refused()),
         QStringLiteral("Claude declined this request"), true},
        {std::make_exception_ptr(ModelError::truncated()),
         QStringLiteral("The response was cut off"), true},
        {std::make_exception_ptr(TransportError(TransportError::Code::timedOut)),
         QStringLiteral("The model took too long"), false},
        {std::make_exception_ptr(TransportError(TransportError::Code::cannotFindHost)),
         QStringLiteral("Can't reach the model. Check your connection"), false},
        {std::make_exception_ptr(Cancelled()), failed, false},
        {std::make_exception_ptr(std::runtime_error("unrelated")), failed, true},
        {std::make_exception_ptr(42), failed, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelFailure::message(c.error), c.sentence) << c.sentence.toStdString();
        EXPECT_EQ(ModelFailure::isFinal(c.error), c.final) << c.sentence.toStdString();
    }
}

TEST(ModelFailure, ErrorSentences) {
    EXPECT_STREQ(ModelError::http(529, "Overloaded").what(), "Claude API error 529: Overloaded");
    EXPECT_STREQ(ModelError::http(500, "").what(), "Claude API error 500: ");
    EXPECT_STREQ(ModelError::http(12345, "m").what(), "Claude API error 12345: m");
    EXPECT_STREQ(ModelError::malformed("abc").what(), "Unexpected response: abc");
    EXPECT_STREQ(ModelError::cli("Claude Code: boom").what(), "Claude Code: boom");
}

TEST(ModelFailure, HeldSecretsAreNamedAsOneListAndFinal) {
    SecretHeld one({QStringLiteral("AWS key")});
    EXPECT_STREQ(one.what(), "Not sent: AWS key in the text");
    SecretHeld two({QStringLiteral("AWS key"), QStringLiteral("GitHub token")});
    EXPECT_EQ(two.named(), QStringLiteral("AWS key and GitHub token"));
    EXPECT_EQ(ModelFailure::message(two),
              QStringLiteral("Not sent: AWS key and GitHub token in the text"));
    EXPECT_TRUE(ModelFailure::isFinal(two));
}

TEST(ToolEndpoint, ConfigIsOneSortedLineWithTheURLUnescaped) {
    ToolEndpoint endpoint{
        QStringLiteral("http://127.0.0.1:4242/mcp/0123456789abcdef0123456789abcdef"), 10};
    EXPECT_EQ(endpoint.mcpConfig(),
              QStringLiteral("{\"mcpServers\":{\"library\":{\"type\":\"http\",\"url\":"
                             "\"http://127.0.0.1:4242/mcp/0123456789abcdef0123456789abcdef\"}}}"));
    EXPECT_EQ(endpoint.token(), QStringLiteral("0123456789abcdef0123456789abcdef"));
}

TEST(ReplyKeys, SnakeCaseMatchesCamelCaseAtEveryDepth) {
    struct Case {
        const char* key;
        const char* camel;
    } cases[] = {{"key_ideas", "keyIdeas"},  {"is_error", "isError"},
                 {"already", "already"},     {"keyIdeas", "keyIdeas"},
                 {"_private", "_private"},   {"a_b_c", "aBC"},
                 {"trailing_", "trailing_"}, {"__", "__"}};
    for (const Case& c : cases)
        EXPECT_EQ(camelCase(c.key), QString(c.camel)) << c.key;
    Json reply = Json::parse(R"({"key_ideas":[{"idea_text":"x"}],"nested":{"stop_reason":null}})");
    EXPECT_EQ(camelCaseKeys(reply).dump(),
              R"({"keyIdeas":[{"ideaText":"x"}],"nested":{"stopReason":null}})");

    // The walk recurses per level, so a value deeper than any reply is refused, not walked.
    Json deep = Json::array();
    for (int level = 1; level < JsonNesting::deepest; ++level)
        deep = Json::array({std::move(deep)});
    EXPECT_NO_THROW(camelCaseKeys(deep));
    EXPECT_THROW(camelCaseKeys(Json::array({deep})), JsonDecodeError);
}
