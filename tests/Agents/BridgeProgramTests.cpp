// lumera-mcp run as the agents run it: lines on standard input, replies on standard output.

#include "Agents/Wire/AgentSocket.h"
#include "Agents/Wire/AgentTools.h"
#include "Agents/Wire/AgentWire.h"
#include "Quiz/Subprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Object = JsonLine::Object;

// Runs the bridge as a child process with a support folder, runtime folder and working folder of
// its own. The socket path is derived from these, so a test reaches only the application it
// provides and not one the user has open.
struct BridgeTest : ::testing::Test {
    QTemporaryDir scratch;
    QString support = scratch.filePath(QStringLiteral("support"));
    QString work = scratch.filePath(QStringLiteral("work"));
    QString bridge = QStringLiteral(LUMERA_MCP_PATH);

    void SetUp() override { QDir().mkpath(work); }

    // The system environment with two entries replaced. Splitting at the first '=' keeps values
    // that contain one: "A=b=c" gives "b=c" for A.
    Subprocess::Environment environment() const {
        Subprocess::Environment environment;
        for (const QString& pair : QProcessEnvironment::systemEnvironment().toStringList())
            environment[pair.section(u'=', 0, 0)] = pair.section(u'=', 1);
        environment[QStringLiteral("LUMERA_SUPPORT_DIR")] = support;
        environment[QStringLiteral("XDG_RUNTIME_DIR")] = scratch.path();
        return environment;
    }
    // An empty program means the built bridge. The sixty seconds leave room for the ten the bridge
    // spends trying to reach an application that is not running.
    Subprocess::Output run(const QByteArray& input, const QString& program = {}) {
        return Subprocess::run(program.isEmpty() ? bridge : program, {}, environment(), work, input,
                               Subprocess::Seconds(60));
    }
    // Parses each non-empty line of standard output, so anything there that is not JSON shows up
    // as well.
    static std::vector<Object> replies(const Subprocess::Output& output) {
        std::vector<Object> parsed;
        for (const QByteArray& line : output.standardOutput.split('\n'))
            if (!line.isEmpty()) parsed.push_back(Object::parse(line.toStdString()));
        return parsed;
    }
    // Must give the path the child works out for itself, so it uses the same two folders. The
    // test's own environment is not changed, which is why one is passed in.
    QString socketPath() const {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
        return AgentWire::socketPath(support, environment);
    }
    // A copy of the bridge in a folder of its own, with `script` as the application beside it.
    QString installWith(const QString& script) {
        const QString installed = scratch.filePath(QStringLiteral("bin"));
        QDir().mkpath(installed);
        // A copy and not a link: the bridge resolves /proc/self/exe to find its folder, and a link
        // would lead it back to the build's own application.
        EXPECT_TRUE(QFile::copy(bridge, installed + QStringLiteral("/lumera-mcp")));
        QFile fake(installed + QStringLiteral("/lumera"));
        EXPECT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(script.toUtf8());
        // Closed before the bridge can start it, as Linux will not execute a file that is open for
        // writing.
        fake.close();
        fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return installed + QStringLiteral("/lumera-mcp");
    }
    static QByteArray toolCall(int id, const char* tool = "list_projects") {
        return QByteArray(R"({"jsonrpc":"2.0","id":)") + QByteArray::number(id) +
               R"(,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":{}}})";
    }
};

TEST_F(BridgeTest, HousekeepingIsAnsweredWithoutTheApplication) {
    // The three lines end in three ways: a newline, a carriage return with a newline, and the end
    // of input. The middle one is a notification without an id and gets no reply, hence two
    // answers.
    const auto output = run(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"t"}}})"
                            "\n"
                            R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
                            "\r\n"
                            R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    EXPECT_EQ(output.status, 0);
    EXPECT_TRUE(output.standardError.isEmpty()) << output.standardError.constData();
    const auto answered = replies(output);
    ASSERT_EQ(answered.size(), 2u);
    EXPECT_EQ(answered[0]["result"]["serverInfo"]["name"], AgentTools::serverName().toStdString());
    EXPECT_EQ(answered[1]["result"]["tools"], AgentTools::tools());
    // The support folder is looked up only when a call is relayed, and none of these lines is.
    EXPECT_FALSE(QFile::exists(support));
}

TEST_F(BridgeTest, BadInputGetsItsAnswerAndTheBridgeGoesOn) {
    QByteArray input;
    input += "garbage\n";
    input += "   \n";
    input += "\n";
    input += R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})" "\n";
    input += R"({"jsonrpc":"2.0","id":null,"method":"ping"})" "\n";
    // LineReader drops what it has buffered once that passes the limit, but remembers the line was
    // oversized until its end. The whole line therefore gets one error, and its tail is not read
    // as a new message.
    input += QByteArray(AgentWire::maxLine + 100'000, 'x') + "\n";
    // The byte 0xff is not valid UTF-8. The line is repaired before parsing, so the request still
    // works and its id comes back with the replacement character.
    input += "{\"jsonrpc\":\"2.0\",\"id\":\"\xff\",\"method\":\"ping\"}\n";
    // Nested far past any message: once the bridge died of it.
    input += R"({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"x","arguments":{"a":)" +
             QByteArray(100'000, '[') + QByteArray(100'000, ']') + "}}}\n";
    // A NUL inside a line is malformed, not the line's end.
    input += QByteArray("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\"}\0 x\n", 44);
    // The end of input also ends a line, so this last request is still answered.
    input += R"({"jsonrpc":"2.0","id":7,"method":"ping"})"; // no line end
    const auto answered = replies(run(input));
    const Object parseError = Object::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})");
    // Ten lines give eight replies. The empty line is skipped and the ping with a null id is not
    // answered, but the line of three spaces counts as a parse error.
    ASSERT_EQ(answered.size(), 8u);
    EXPECT_EQ(answered[0], parseError);
    EXPECT_EQ(answered[1], parseError);
    EXPECT_EQ(answered[2]["error"]["message"], "No method resources/list");
    EXPECT_EQ(answered[3], parseError);
    EXPECT_EQ(answered[4]["id"], "\xef\xbf\xbd"); // U+FFFD for the byte that was not UTF-8
    EXPECT_EQ(answered[5], parseError);
    EXPECT_EQ(answered[6], parseError);
    EXPECT_EQ(answered[7]["id"], 7);
}

TEST_F(BridgeTest, RelaysCallsWithTheClientAndWorkingFolder) {
    // This listener stands in for the application and returns the relayed envelope as the result's
    // text, so the test can read what the bridge sent along.
    AgentSocket app(socketPath(), [](const AgentCall& call) {
        const auto request = AgentTools::call(call.message);
        return MCPMessage::toolResult(QString::fromUtf8(call.line()), false, request->id);
    });
    app.start();
    // One call before the client introduces itself and one after, to show that the name is kept
    // for later calls. The bridge answers the initialize line between them itself.
    const auto answered = replies(run(toolCall(1) + "\n" +
                                      R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"clientInfo":{"name":"Cursor"}}})"
                                      "\n" + toolCall(3) + "\n"));
    ASSERT_EQ(answered.size(), 3u);
    const Object before = Object::parse(std::string(answered[0]["result"]["content"][0]["text"]));
    EXPECT_FALSE(before.contains("client"));
    // getcwd reports the folder with links resolved, so the expected path is resolved too.
    EXPECT_EQ(before["cwd"], QDir(work).canonicalPath().toStdString());
    EXPECT_EQ(before["message"], Object::parse(toolCall(1).toStdString()));
    const Object after = Object::parse(std::string(answered[2]["result"]["content"][0]["text"]));
    EXPECT_EQ(after["client"], "Cursor");
    EXPECT_EQ(answered[2]["id"], 3);
}

TEST_F(BridgeTest, AnApplicationThatHangsUpIsReported) {
    // A server that takes the call and closes without a reply.
    AgentSocket closing(socketPath(), [](const AgentCall&) -> QByteArray {
        // Only "not running" makes the bridge launch and retry; any other failure, like this one,
        // is reported at once.
        throw AgentSocket::Failure(AgentSocket::Failure::Case::closed);
    });
    closing.start();
    const auto answered = replies(run(toolCall(5) + "\n"));
    ASSERT_EQ(answered.size(), 1u);
    // The failure travels as a tool result marked as an error, not as a JSON-RPC error.
    EXPECT_EQ(answered[0]["result"]["isError"], true);
    EXPECT_EQ(answered[0]["result"]["content"][0]["text"], "Lumera could not be reached: closed");
}

// A copy of the bridge with a stand-in application beside it that never listens.
TEST_F(BridgeTest, StartsTheApplicationOnceThenGivesUp) {
    // Each launch adds a line to the file and exits without opening a socket, so every attempt to
    // connect finds nothing listening.
    const QString copy =
        installWith(QStringLiteral("#!/bin/sh\necho launched >> '%1/launches'\n").arg(scratch.path()));
    QElapsedTimer timer;
    timer.start();
    const auto answered = replies(run(toolCall(8) + "\n", copy));
    // The bridge keeps trying for ten seconds; the bound sits half a second below that to allow
    // some slack.
    EXPECT_GE(timer.elapsed(), 9'500);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0]["id"], 8);
    EXPECT_EQ(answered[0]["result"]["content"][0]["text"], "Lumera is not running. Open it, then ask again.");
    QFile launches(scratch.filePath(QStringLiteral("launches")));
    ASSERT_TRUE(launches.open(QIODevice::ReadOnly));
    // With a pause of 250 ms there are dozens of attempts in that time, yet one line: the
    // application is launched after the first failure only.
    EXPECT_EQ(launches.readAll(), "launched\n");
}

// The stand-in is the window-less application itself: the first call starts it.
TEST_F(BridgeTest, TheFirstCallStartsTheApplication) {
    // The shell writes its process id and then becomes the server through exec, so the number in
    // the file is the server's own.
    const QString copy = installWith(QStringLiteral("#!/bin/sh\necho $$ > '%1/pid'\nexec '%2'\n")
                                         .arg(scratch.path(), QStringLiteral(AGENT_SERVER_PATH)));
    // The empty arguments object is the only "{}" in the call, so the replacement touches nothing
    // else. The bridge holds this call and retries until the new server listens.
    const auto answered = replies(run(toolCall(9, "create_project").replace("{}", R"({"name":"Started"})") + "\n",
                                      copy));
    QFile pid(scratch.filePath(QStringLiteral("pid")));
    // The application runs in a session of its own and outlives the bridge, so it is stopped here,
    // before an assertion can end the test early.
    if (pid.open(QIODevice::ReadOnly)) ::kill(pid.readAll().trimmed().toInt(), SIGTERM);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0]["result"]["content"][0]["text"], "Made project Started.");
}

} // namespace
} // namespace lumera
