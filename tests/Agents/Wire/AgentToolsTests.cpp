/*
 * Checks how AgentTools treats a single JSON-RPC line. Its local() sorts a line into one of three
 * outcomes: a Reply with bytes ready to send, Silent for a message that gets no answer, or a Call
 * whose id is kept as text. The other tests read tool calls and the client's name straight from
 * the raw line, and hold the tool catalogue and instructions to fixed content. No state passes
 * from one test to another.
 */
#include "Agents/Wire/AgentTools.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Object = JsonLine::Object;
using namespace std::string_view_literals;

// Uses EXPECT and an early return because gtest's ASSERT macros need a function returning void. An
// outcome other than Reply is recorded as a failure here and yields a default Object.
Object replyOf(const QByteArray& line) {
    const auto local = AgentTools::local(line);
    const auto* reply = std::get_if<AgentTools::Reply>(&local);
    EXPECT_NE(reply, nullptr) << line.constData();
    if (!reply) return {};
    // A raw line break would split the reply for a reader that takes one message per line, so the
    // bytes hold none, not even at the end.
    EXPECT_FALSE(reply->bytes.contains('\n'));
    return Object::parse(reply->bytes.toStdString());
}

TEST(AgentToolsLocal, AnswersHousekeepingAndRefusesTheRest) {
    struct Case {
        // The view carries its own length, so the case with a NUL reaches local() whole. As a
        // plain char pointer it would end at the NUL, and the text after it would go untested.
        std::string_view line;
        const char* expected; // the whole reply, compared as JSON
    };
    const char* parseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})";
    // For lines that parse but are no request: no method string, an array at the top, or an id
    // that is an object, array or boolean. The reply's id is null even where the line held a
    // usable one, such as 4.
    const char* invalid = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"Invalid Request"}})";
    const Case cases[] = {
        {"not json", parseError},
        {"   ", parseError},
        {"{\"id\":1,\"method\":\"ping\"}\0 trailing"sv, parseError}, // a NUL is no line end
        {"{}", invalid},
        {"[1,2]", invalid},
        {R"({"jsonrpc":"2.0","id":4,"result":{}})", invalid},
        {R"({"jsonrpc":"2.0","id":4,"method":7})", invalid},
        {R"({"jsonrpc":"2.0","id":{"k":[1]},"method":"ping"})", invalid},
        {R"({"jsonrpc":"2.0","id":[4],"method":"tools/call"})", invalid},
        {R"({"jsonrpc":"2.0","id":true,"method":"ping"})", invalid},
        {R"({"jsonrpc":"2.0","id":"a","method":"ping"})",
         R"({"jsonrpc":"2.0","id":"a","result":{}})"},
        {R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})",
         R"({"jsonrpc":"2.0","id":3,"error":{"code":-32601,"message":"No method resources/list"}})"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(replyOf(QByteArray(each.line.data(), qsizetype(each.line.size()))),
                  Object::parse(each.expected))
            << each.line;
}

// The missing or null id decides before the method does: even a tools/call without an id ends as
// Silent, not as a Call.
TEST(AgentToolsLocal, NotificationsAndNullIdsGetNothing) {
    for (const char* line : {R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                             R"({"jsonrpc":"2.0","id":null,"method":"ping"})",
                             R"({"jsonrpc":"2.0","method":"tools/call","params":{}})"})
        EXPECT_TRUE(std::holds_alternative<AgentTools::Silent>(AgentTools::local(line))) << line;
}

TEST(AgentToolsLocal, IdsComeBackByteForByte) {
    // Numbers no double can hold, and escapes, must still match the client's request.
    for (const char* id : {"12345678901234567890123", "1.0", "-0", "\"a\\/b\\u00e9\""}) {
        const QByteArray line = QByteArray(R"({"jsonrpc":"2.0","method":"ping","id":)") + id + "}";
        const auto local = AgentTools::local(line);
        const auto* reply = std::get_if<AgentTools::Reply>(&local);
        ASSERT_NE(reply, nullptr) << id;
        // Searches the raw bytes, since parsing could hide a rewrite such as 1.0 becoming 1. The
        // comma makes the match end where the id ends.
        EXPECT_TRUE(reply->bytes.contains(QByteArray("\"id\":") + id + ",")) << reply->bytes.constData();
    }
    // This id exceeds 64 bits, and the line has a space before its colon and no "jsonrpc" member;
    // it still becomes a Call with the digits untouched.
    const auto call = AgentTools::local(R"({"id" : 99999999999999999999, "method":"tools/call"})");
    ASSERT_TRUE(std::holds_alternative<AgentTools::Call>(call));
    EXPECT_EQ(std::get<AgentTools::Call>(call).id.json, "99999999999999999999");
}

TEST(AgentToolsLocal, InitializeEchoesTheVersionAndNamesTheServer) {
    const Object asked = replyOf(
        R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})");
    EXPECT_EQ(asked["result"]["protocolVersion"], "2024-11-05");
    EXPECT_EQ(asked["result"].size(), 4u);
    EXPECT_EQ(asked["result"]["capabilities"], Object::parse(R"({"tools":{}})"));
    EXPECT_EQ(asked["result"]["serverInfo"]["name"], AgentTools::serverName().toStdString());
    EXPECT_EQ(asked["result"]["serverInfo"]["version"], "1");
    EXPECT_EQ(asked["result"]["instructions"], AgentTools::instructions().toStdString());
    // With no params, or a version that is not a string, the handshake still succeeds and offers a
    // fixed version instead of an error.
    for (const char* line : {R"({"jsonrpc":"2.0","id":0,"method":"initialize"})",
                             R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":5}})"})
        EXPECT_EQ(replyOf(line)["result"]["protocolVersion"], "2025-06-18") << line;
}

TEST(AgentToolsCatalogue, ListsSixToolsWithClosedSchemas) {
    const Object listed = replyOf(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    const Object& tools = listed["result"]["tools"];
    ASSERT_EQ(tools, AgentTools::tools());
    std::vector<std::string> names;
    for (const Object& tool : tools) {
        names.push_back(tool["name"]);
        const bool loads = tool["name"] == "publish_page" || tool["name"] == "list_projects";
        EXPECT_EQ(tool.size(), loads ? 4u : 3u) << tool["name"];
        if (loads) {
            EXPECT_EQ(tool["_meta"], Object::parse(R"({"anthropic/alwaysLoad":true})"));
        }
        const Object& schema = tool["inputSchema"];
        // The four are type, properties, required and additionalProperties, so "required" must be
        // present even when a tool needs nothing, as the empty array of publish_page shows.
        EXPECT_EQ(schema.size(), 4u);
        EXPECT_EQ(schema["type"], "object");
        EXPECT_EQ(schema["additionalProperties"], false);
        for (const auto& [name, property] : schema["properties"].items()) {
            EXPECT_EQ(property.size(), 2u) << name;
            EXPECT_EQ(property["type"], "string") << name;
        }
        // Because the schema admits no extra properties, a required name missing from "properties"
        // would make a tool impossible to call correctly.
        for (const Object& required : schema["required"])
            EXPECT_TRUE(schema["properties"].contains(required));
    }
    // Order counts: the checks below pick tools by position, such as 2 for create_folder and 5 for
    // rename_folder.
    EXPECT_EQ(names, (std::vector<std::string>{"publish_page", "list_projects", "create_folder",
                                               "create_project", "move_document",
                                               "rename_folder"}));
    EXPECT_EQ(tools[2]["inputSchema"]["required"], Object::parse(R"(["project","name"])"));
    EXPECT_EQ(tools[5]["inputSchema"]["required"], Object::parse(R"(["project","folder","name"])"));
    EXPECT_EQ(tools[0]["inputSchema"]["required"], Object::array());
    // One sentence for "project" wherever a tool needs an existing project.
    EXPECT_EQ(tools[2]["inputSchema"]["properties"]["project"],
              tools[4]["inputSchema"]["properties"]["project"]);
    EXPECT_EQ(tools[2]["inputSchema"]["properties"]["project"],
              tools[5]["inputSchema"]["properties"]["project"]);
    EXPECT_NE(std::string(tools[2]["inputSchema"]["properties"]["parent"]["description"])
                  .find("at most 3 levels."),
              std::string::npos);
}

TEST(AgentToolsCatalogue, MatchesTheWrittenCatalogue) {
    // Compared as parsed JSON, so the fixture's layout is free, but a change to the catalogue's
    // content must be made in both places.
    QFile file(QStringLiteral(LUMERA_FIXTURES_DIR "/agents/tools.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(AgentTools::tools(), Object::parse(file.readAll().toStdString()));
}

TEST(AgentToolsCatalogue, InstructionsAreFourAsciiParagraphs) {
    const QString text = AgentTools::instructions();
    // Four parts mean exactly three blank-line breaks.
    EXPECT_EQ(text.split(QStringLiteral("\n\n")).size(), 4);
    EXPECT_FALSE(text.endsWith(u'\n'));
    for (QChar c : text)
        EXPECT_LT(c.unicode(), 128);
}

TEST(AgentToolsCall, ReadsOnlyWellFormedToolCalls) {
    const auto full = AgentTools::call(
        R"({"id":"x","method":"tools/call","params":{"name":"list_projects","arguments":{"project":"A"}}})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->id.json, "\"x\"");
    EXPECT_EQ(full->name, "list_projects");
    EXPECT_EQ(full->arguments, Object::parse(R"({"project":"A"})"));

    // Arguments of the wrong type become an empty object and the call is still read. A null id is
    // accepted here, although local() stays silent on one; a missing id is refused below.
    const auto stringArguments = AgentTools::call(
        R"({"id":null,"method":"tools/call","params":{"name":"t","arguments":"oops"}})");
    ASSERT_TRUE(stringArguments);
    EXPECT_TRUE(stringArguments->id.isNull());
    EXPECT_EQ(stringArguments->arguments, Object::object());

    for (const char* line : {R"({"method":"tools/call","params":{"name":"t"}})",
                             R"({"id":1,"method":"tools/call"})",
                             R"({"id":1,"method":"tools/call","params":{"name":3}})",
                             R"({"id":1,"method":"ping","params":{"name":"t"}})", "nope"})
        EXPECT_FALSE(AgentTools::call(line)) << line;
}

// The name is read without needing an id. Another method, a name that is not a string, or a
// clientInfo that is not an object gives no value.
TEST(AgentToolsClientName, ComesFromInitializeAlone) {
    EXPECT_EQ(AgentTools::clientName(
                  R"({"method":"initialize","params":{"clientInfo":{"name":"Cursor","version":"1"}}})"),
              QStringLiteral("Cursor"));
    for (const char* line : {R"({"id":1,"method":"ping","params":{"clientInfo":{"name":"x"}}})",
                             R"({"method":"initialize","params":{"clientInfo":{"name":5}}})",
                             R"({"method":"initialize","params":{"clientInfo":"x"}})"})
        EXPECT_FALSE(AgentTools::clientName(line)) << line;
}

} // namespace
} // namespace lumera
