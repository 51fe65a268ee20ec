/*
 * Pins down what travels between an agent's bridge and the application, and where the two meet. An
 * AgentCall wraps the client's message, with an optional working folder and client name, in one
 * line of JSON, and fromLine() reads it back or returns nothing. Most checks make that round trip
 * and compare the parsed objects, or the raw bytes where those matter. The AgentWire tests cover
 * the socket's path, the hash used in it and the names shown for clients.
 */
#include "Agents/Wire/AgentCall.h"
#include "Agents/Wire/AgentWire.h"
#include "Agents/Wire/JsonLine.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using Object = JsonLine::Object;

// Comparing parsed values keeps spacing out of the comparison.
Object json(const QByteArray& bytes) {
    return Object::parse(bytes.toStdString());
}

TEST(AgentCall, LineCarriesOnlyThePresentMembers) {
    const QByteArray request = R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})";
    // An absent working folder or client leaves its member out altogether; it isn't written as
    // null.
    const AgentCall bare(std::nullopt, std::nullopt, request);
    EXPECT_EQ(json(bare.line()), json(R"({"message":{"jsonrpc":"2.0","id":7,"method":"tools/call"}})"));
    EXPECT_EQ(AgentCall::fromLine(bare.line()), bare);

    const AgentCall full(QStringLiteral("/home/ann/src/a/b"), QStringLiteral("claude-code"), request);
    const QByteArray line = full.line();
    // A newline ends a call on the socket, so one inside the line would cut the call in two.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_TRUE(line.contains("/home/ann/src/a/b")); // "/" written plainly
    EXPECT_EQ(json(line)["message"], json(request));
    EXPECT_EQ(AgentCall::fromLine(line), full);
}

TEST(AgentCall, MessageBytesSurviveTheRoundTrip) {
    // The id and escapes reach the application as the client wrote them.
    const QByteArray request = R"({"id":12345678901234567890123,"method":"tools/call","x":"a\/b"})";
    const auto back = AgentCall::fromLine(AgentCall({}, {}, request).line());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->message, request);
}

TEST(AgentCall, WhatIsNotAnObjectTravelsAsTheEmptyObject) {
    for (const QByteArray& message : {QByteArray("[1,2]"), QByteArray("not json"), QByteArray("3")})
        EXPECT_EQ(json(AgentCall({}, {}, message).line()), json(R"({"message":{}})"));
    // An object spread over lines is written again on one.
    const QByteArray spread = "{\"id\": 1,\n \"method\": \"ping\"}";
    const QByteArray line = AgentCall({}, {}, spread).line();
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(json(line)["message"], json(spread));
}

TEST(AgentCall, ReadingRefusesLinesThatAreNotCalls) {
    // A call needs a "message" that is an object: a missing one, an array or a string refuses the
    // whole line.
    for (const char* line : {"", "nope", "[1]", R"({"cwd":"/a"})", R"({"message":[1,2]})",
                             R"({"message":"x"})"})
        EXPECT_FALSE(AgentCall::fromLine(line)) << line;
    // The optional members are treated more gently: a number or null reads as absent and the call
    // stands.
    const auto numberCwd = AgentCall::fromLine(R"({"message":{},"cwd":5,"client":null})");
    ASSERT_TRUE(numberCwd);
    EXPECT_FALSE(numberCwd->cwd);
    EXPECT_FALSE(numberCwd->client);
}

TEST(AgentCall, InvalidUtf8IsReplacedNotRefused) {
    QByteArray line = R"({"message":{"method":"tools/call","id":1},"cwd":"/home/a)";
    // FF and FE occur in no valid UTF-8. The "b" is appended separately because in one literal it
    // would be read as another hex digit of the escape.
    line += "\xff\xfe";
    line += "b\"}";
    const auto call = AgentCall::fromLine(line);
    ASSERT_TRUE(call);
    // Each bad byte becomes one replacement character, and the text around them is kept.
    EXPECT_EQ(*call->cwd, QStringLiteral("/home/a\uFFFD\uFFFDb"));
    // A working folder that is not UTF-8 still makes a line that reads back.
    const AgentCall odd(QString::fromUtf8("/srv/\xff"), std::nullopt, "{}");
    EXPECT_TRUE(AgentCall::fromLine(odd.line()));
}

TEST(AgentWire, SocketPathMovesLongFoldersToThePrivateFolder) {
    // The environment is handed in, so the result doesn't depend on the one the test runs in.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/1000"));
    const QString base = QStringLiteral("/home/") + QString(83, u'a'); // 89 bytes
    ASSERT_EQ(base.size(), 89);
    // "/agent.sock" adds 11 bytes: 89 gives a path of 100, which is kept, while the 90-byte folder
    // below would give 101 and is moved.
    EXPECT_EQ(AgentWire::socketPath(base, environment), base + QStringLiteral("/agent.sock"));

    const QString longer = base + u'b'; // 90 bytes
    const QString shortPath = AgentWire::socketPath(longer, environment);
    EXPECT_TRUE(shortPath.startsWith(QStringLiteral("/run/user/1000/lumera-"))) << shortPath.toStdString();
    EXPECT_TRUE(shortPath.endsWith(QStringLiteral(".sock")));
    EXPECT_EQ(shortPath, QStringLiteral("/run/user/1000/lumera-") +
                             QString::number(AgentWire::fnv1a(longer.toUtf8()), 16) +
                             QStringLiteral(".sock"));
    // The hash is of the standardized folder, so ".." spellings agree.
    EXPECT_EQ(AgentWire::socketPath(longer + QStringLiteral("/x/.."), environment), shortPath);
    // Without a runtime folder, a per-user folder; never a shared name in /tmp itself.
    const QString fallback = AgentWire::socketPath(longer, QProcessEnvironment());
    EXPECT_TRUE(fallback.startsWith(QStringLiteral("/tmp/lumera-%1/lumera-").arg(::getuid())));
}

TEST(AgentWire, Fnv1aMatchesTheReferenceValues) {
    EXPECT_EQ(AgentWire::fnv1a(""), 0xcbf29ce484222325ULL);
    // The path for a long folder contains this hash, so a different result would put the socket
    // somewhere else.
    EXPECT_EQ(AgentWire::fnv1a("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(AgentWire::fnv1a("foobar"), 0x85944171f73967e8ULL);
}

TEST(AgentWire, DisplayNames) {
    // Known names are found anywhere in the text and in any case, so "my-codex-wrapper" shows as
    // "Codex". Others are shown trimmed, and a blank or absent name becomes "An agent".
    const std::pair<std::optional<QString>, const char*> cases[] = {
        {QStringLiteral("claude-code"), "Claude Code"}, {QStringLiteral("Claude Desktop"), "Claude Code"},
        {QStringLiteral("  Zed \n"), "Zed"},           {QStringLiteral("my-codex-wrapper"), "Codex"},
        {QStringLiteral("CURSOR"), "Cursor"},          {std::nullopt, "An agent"},
        {QString(), "An agent"},                       {QStringLiteral("   "), "An agent"},
    };
    for (const auto& [client, shown] : cases)
        EXPECT_EQ(AgentWire::displayName(client), QString::fromUtf8(shown));
}

} // namespace
} // namespace lumera
