// An agent's line nested far deeper than any message needs must cost only that line: once
// parsed, copying or writing such a value recurses per level and overflows the stack.
#include "Agents/Wire/AgentCall.h"
#include "Agents/Wire/AgentTools.h"
#include "Agents/Wire/JsonLine.h"
#include "Platform/JsonNesting.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

QByteArray toolCall(const QByteArray& arguments) {
    return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects","arguments":{"a":)" +
           arguments + "}}}";
}

TEST(DeepNesting, LinesPastTheBoundAreMalformedAtEveryStep) {
    const QByteArray deep = toolCall(nested(100'000));
    const auto local = AgentTools::local(deep);
    const auto* reply = std::get_if<AgentTools::Reply>(&local);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(reply->bytes.contains("-32700"));
    EXPECT_FALSE(AgentTools::call(deep));
    EXPECT_FALSE(AgentTools::clientName(
        R"({"method":"initialize","params":{"clientInfo":{"name":"x"},"x":)" + nested(100'000) + "}}"));
    // The application's end: the relayed line and the message inside it.
    EXPECT_FALSE(AgentCall::fromLine(R"({"message":)" + deep + "}"));
    EXPECT_EQ(AgentCall({}, {}, deep).line(), R"({"message":{}})");
}

TEST(DeepNesting, TheBoundLeavesRoomForEveryMessage) {
    // Brackets inside strings are text, not nesting.
    const QByteArray quoted = "\"" + QByteArray(100'000, '[') + "\\\"[\"";
    struct Case {
        QByteArray arguments;
        bool read;
    };
    const Case cases[] = {
        {nested(JsonNesting::deepest - 3), true}, // the call's own three levels and these
        {nested(JsonNesting::deepest - 2), false},
        {quoted, true},
        {R"({"b":{"c":[1,{"d":[]}]}})", true},
    };
    for (const Case& each : cases) {
        const QByteArray line = toolCall(each.arguments);
        EXPECT_EQ(AgentTools::call(line).has_value(), each.read) << each.arguments.left(80).constData();
        // Whatever the bridge reads, the application reads in its frame, one level deeper.
        const auto relayed = AgentCall::fromLine(AgentCall({}, {}, line).line());
        ASSERT_TRUE(relayed);
        EXPECT_EQ(AgentTools::call(relayed->message).has_value(), each.read);
    }
}

} // namespace
} // namespace lumera
