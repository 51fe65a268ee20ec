/*
 * Tests the local HTTP server that offers the library's tools to the claude program, from the
 * parsing of a request up to a real MCP client. The fixture registers one session, whose address
 * carries the port and a token; requests are then written by hand to raw sockets, so that odd
 * lengths, split sends and silent peers can be produced. exchange() returns the exact bytes of the
 * reply, which lets tests compare whole responses. The last test runs a Node script with the MCP
 * client library against the same server.
 */
#include "Quiz/HTTPRequest.h"
#include "Quiz/LibraryToolServer.h"
#include "Quiz/Subprocess.h"
#include "QuizLibrary.h"
#include "QuizTestSupport.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>
#include <poll.h>

using namespace lumera;
using namespace lumera::QuizTest;
using namespace std::chrono_literals;

namespace {

// One raw connection to the server: what is sent, in pieces if asked, and all that comes back
// before the server closes it (empty when it closes without a reply).
QByteArray exchange(int port, const std::vector<QByteArray>& pieces,
                    std::chrono::milliseconds gap = 0ms) {
    int fd = connectToLoopback(port);
    if (fd < 0) return "no connection";
    for (const QByteArray& piece : pieces) {
        ::send(fd, piece.constData(), piece.size(), MSG_NOSIGNAL);
        std::this_thread::sleep_for(gap);
    }
    QByteArray reply;
    char buffer[4096];
    pollfd wait{fd, POLLIN, 0};
    // Waits up to 5 seconds for more bytes, then gives back what has come so far. The normal end
    // is recv() returning 0, when the server closes the connection after its one reply.
    while (::poll(&wait, 1, 5000) > 0) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, n);
    }
    ::close(fd);
    return reply;
}

// Lines passed in `extra` need their own "\r\n", as they are placed directly before
// Content-Length.
QByteArray post(const QString& path, const QByteArray& body, const QByteArray& extra = {}) {
    return "POST " + path.toUtf8() + " HTTP/1.1\r\nHost: x\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray requestBodyOf(const QByteArray& reply) {
    return reply.mid(reply.indexOf("\r\n\r\n") + 4);
}

const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
const QByteArray pong = R"({"jsonrpc":"2.0","id":1,"result":{}})";

class ToolServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        endpoint =
            server.registerSession(library.session(LibraryToolSession::Scope::library()), 10);
        port = QUrl(endpoint.url).port();
        path = QUrl(endpoint.url).path();
    }

    // Declared before the server, so it is destroyed after it: the registered session comes from
    // this library.
    SmallLibrary library;
    LibraryToolServer server;
    ToolEndpoint endpoint;
    int port = 0;
    QString path;
};

} // namespace

TEST(HTTPRequest, ReadsTheLengthSafely) {
    struct Case {
        QByteArray received;
        // Parsing has three results: a request, a refusal status, or neither. Neither covers input
        // that is still incomplete, such as 9 bytes announced and 3 received.
        bool complete;
        // Cut to the announced length: 5 bytes of "hello!!" give "hello". Without a Content-Length
        // the body is empty, whatever follows the head.
        QByteArray body;
        // 400 for a length that is negative or too large for an integer, 413 for 1048576, which is
        // 1024 * 1024. Both are decided from the head, before any of the body has arrived.
        int refusal;
    } cases[] = {
        {"POST /mcp/t HTTP/1.1\r\ncontent-LENGTH :  5 \r\n\r\nhello!!", true, "hello", 0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: many\r\nContent-Length: 2\r\n\r\nhey", true, "he",
         0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc", true, "abc", 0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length:\r\n\r\n", true, "", 0},
        {"POST /mcp/t HTTP/1.1\r\n\r\nignored", true, "", 0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc", false, "", 0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: 1", false, "", 0},
        {"POST\r\n\r\n", false, "", 0},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: -1\r\n\r\n", false, "", 400},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", false, "", 400},
        {"POST /mcp/t HTTP/1.1\r\nContent-Length: 1048576\r\n\r\n", false, "", 413},
    };
    for (const Case& c : cases) {
        HTTPRequest::Parsed parsed = HTTPRequest::parse(c.received);
        EXPECT_EQ(parsed.request.has_value(), c.complete) << c.received.data();
        EXPECT_EQ(parsed.refusal, c.refusal) << c.received.data();
        if (parsed.request) {
            EXPECT_EQ(parsed.request->body, c.body) << c.received.data();
        }
    }
    auto target = HTTPRequest::parse("GET /mcp/t/?x=1 HTTP/1.1\r\n\r\n").request;
    EXPECT_EQ(target->method, QStringLiteral("GET"));
    // The parser drops the query but keeps the closing slash. The server accepts the session's
    // path with either, as the next test shows.
    EXPECT_EQ(target->path, QStringLiteral("/mcp/t/"));
}

TEST_F(ToolServerTest, RoutesByTokenAndMethod) {
    EXPECT_TRUE(endpoint.url.startsWith(QStringLiteral("http://127.0.0.1:")));
    EXPECT_EQ(endpoint.token().size(), 32);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(endpoint.token()).hasMatch());
    const QString token = endpoint.token();
    QByteArray ok = exchange(port, {post(path, ping)});
    // The whole reply is compared, so the order of the headers counts as well.
    EXPECT_EQ(ok, "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(pong.size()) +
                      "\r\nConnection: close\r\nContent-Type: application/json\r\n\r\n" + pong);
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path + "/", ping)})), pong);
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path + "?x=1", ping)})), pong);
    const QByteArray notFound =
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    for (const QString& wrong : {QStringLiteral("/mcp"), QStringLiteral("/mcp/") + QString(32, '0'),
                                 path + QStringLiteral("/more"), QStringLiteral("/other/") + token})
        EXPECT_EQ(exchange(port, {post(wrong, ping)}), notFound) << wrong.toStdString();
    // The session is looked up before the method: GET on a known path gives 405, on an unknown one
    // 404.
    EXPECT_EQ(exchange(port, {"GET " + path.toUtf8() + " HTTP/1.1\r\n\r\n"}),
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(exchange(port, {"GET /elsewhere HTTP/1.1\r\n\r\n"}), notFound);

    // The server keeps running; the path of the removed session now gets the same 404 as one that
    // was never registered.
    server.unregister(endpoint);
    EXPECT_EQ(exchange(port, {post(path, ping)}), notFound);
}

TEST_F(ToolServerTest, NotificationsPiecesAndOddBodies) {
    // Without an "id" this is a JSON-RPC notification, which gets no result, hence the 202 with an
    // empty body.
    const QByteArray notification = R"({"jsonrpc":"2.0","method":"notifications/initialized"})";
    const QByteArray accepted =
        "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(exchange(port, {post(path, notification)}), accepted);
    // One byte per send with 1 ms between them, so the server has to collect the request over many
    // reads.
    std::vector<QByteArray> trickle;
    for (char byte : post(path, notification))
        trickle.push_back(QByteArray(1, byte));
    EXPECT_EQ(exchange(port, trickle, 1ms), accepted);

    // No length: an empty body, answered with the parse error. Bytes past the body are ignored.
    EXPECT_EQ(requestBodyOf(exchange(port, {"POST " + path.toUtf8() + " HTTP/1.1\r\n\r\n"})),
              R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})");
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path, ping) + "POST /mcp/x HTTP/1.1\r\n\r\n"})), pong);
}

TEST_F(ToolServerTest, LengthsNoBodyCanHaveAreRefused) {
    // The second length is 2 to the power of 64, one more than an unsigned 64-bit number can hold,
    // so a careless conversion could wrap it to 0. The check accepts 400 and 413 alike.
    for (const char* length : {"-5", "18446744073709551616", "1048576"}) {
        QByteArray reply = exchange(port, {"POST " + path.toUtf8() +
                                           " HTTP/1.1\r\nContent-Length: " + length + "\r\n\r\n"});
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 4")) << length << ": " << reply.data();
    }
    // A peer that stops sending before its body is complete gets no reply.
    int fd = connectToLoopback(port);
    ASSERT_GE(fd, 0);
    // Announces 10 bytes and sends 3. Shutting down the sending side tells the server that no more
    // will come, while this end can still receive.
    const QByteArray partial =
        "POST " + path.toUtf8() + " HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
    ::send(fd, partial.constData(), partial.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char byte;
    pollfd wait{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&wait, 1, 5000), 1);
    // 0 means that the connection was closed without a byte of reply. The poll before it keeps the
    // read from blocking forever.
    EXPECT_EQ(::recv(fd, &byte, 1, 0), 0);
    ::close(fd);
    // Still serving.
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path, ping)})), pong);
}

TEST_F(ToolServerTest, TwoSessionsShareThePortWithTheirOwnTokens) {
    ToolEndpoint second =
        server.registerSession(library.session(LibraryToolSession::Scope::library()), 10);
    // The port is shared, so the token in the path is what leads a request to its session.
    EXPECT_EQ(QUrl(second.url).port(), port);
    EXPECT_NE(second.token(), endpoint.token());
    EXPECT_EQ(requestBodyOf(exchange(port, {post(QUrl(second.url).path(), ping)})), pong);
}

namespace {

// Whether the server has closed `fd`: its read ends without data.
bool closedByServer(int fd, std::chrono::milliseconds within) {
    char byte;
    pollfd wait{fd, POLLIN, 0};
    // A time-out in poll() means the connection is still open. An error from recv(), such as a
    // reset, counts as closed too. If data is waiting, one byte of it is consumed and the answer
    // is false.
    return ::poll(&wait, 1, int(within.count())) == 1 && ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// Sends one byte of `text` every `gap` until the server closes the connection or the text
// ends; the time it took.
std::chrono::milliseconds trickle(int fd, const QByteArray& text, std::chrono::milliseconds gap) {
    const auto start = std::chrono::steady_clock::now();
    for (char byte : text) {
        // The wait for the server's close also serves as the gap between bytes, so a close is
        // noticed at once and not after a full sleep.
        if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1 || closedByServer(fd, gap)) break;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

} // namespace

TEST_F(ToolServerTest, StrangersHoldingEverySlotDoNotShutTheReaderOut) {
    // Every slot taken by connections that each started a request and went quiet.
    std::vector<int> held;
    for (std::size_t i = 0; i < LibraryToolServer::connectionLimit; ++i) {
        held.push_back(connectToLoopback(port));
        ::send(held.back(), "P", 1, MSG_NOSIGNAL);
    }
    // Gives the server time to accept the connections and read their first byte, so that the next
    // one finds the slots taken.
    std::this_thread::sleep_for(300ms);
    // The reader's own program is still served, and the oldest stranger made room.
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path, ping)})), pong);
    // The front of the list connected first; it is the one the server closes to make room.
    EXPECT_TRUE(closedByServer(held.front(), 1000ms));
    for (int fd : held)
        ::close(fd);
}

TEST_F(ToolServerTest, ATrickleCannotStretchTheDeadlines) {
    // A byte every half second restarts no clock: the head is due within its limit.
    int fd = connectToLoopback(port);
    ASSERT_GE(fd, 0);
    // 100 bytes at half a second each would take about 50 seconds if the server let them.
    const auto taken = trickle(fd, QByteArray(100, 'x'), 500ms);
    ::close(fd);
    EXPECT_LT(taken, std::chrono::milliseconds(LibraryToolServer::headLimit) + 2000ms);
    // The lower bound shows that the time limit ended the connection, not an early refusal of the
    // text.
    EXPECT_GE(taken, std::chrono::milliseconds(LibraryToolServer::headLimit) - 1000ms);

    // A head that names no session is answered at once, without waiting for its body.
    EXPECT_EQ(exchange(port, {"POST /mcp/" + QByteArray(32, '0') +
                              " HTTP/1.1\r\nContent-Length: 100\r\n\r\n"}),
              "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(requestBodyOf(exchange(port, {post(path, ping)})), pong);
}

TEST_F(ToolServerTest, TheMCPClientLibraryUsesTheTools) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "node is installed by scripts/setup";
    ASSERT_TRUE(QFile::exists(peersFolder() + "/@modelcontextprotocol/sdk/package.json"))
        << "scripts/setup --tests installs the MCP client library";
    const QString script = QStringLiteral(LUMERA_FIXTURES_DIR "/../Quiz/mcp_client.mjs");
    const QByteArray calls = R"([{"name":"search","arguments":{"query":"cordgrass mud"}},
        {"name":"read","arguments":{"passage":"p1","reach":1}},
        {"name":"list_documents","arguments":{}}])";
    // Starts the script anew with the given address and calls, and reads the JSON it prints.
    // Starting Node takes a while, hence the 60 seconds.
    auto run = [&](const QString& url) {
        Subprocess::Output output =
            Subprocess::run(node, {script, peersFolder(), url, QString::fromUtf8(calls)},
                            std::nullopt, std::nullopt, {}, 60s);
        EXPECT_EQ(output.status, 0) << output.standardError.data();
        return Json::parse(output.standardOutput.toStdString());
    };

    Json result = run(endpoint.url);
    EXPECT_EQ(result["server"].dump(), R"({"name":"library","version":"1"})");
    Json expectedTools = Json::array();
    for (const LibraryToolSession::Tool& tool :
         library.session(LibraryToolSession::Scope::library())->tools())
        expectedTools.push_back({{"name", tool.name.toStdString()},
                                 {"description", tool.description.toStdString()},
                                 {"inputSchema", tool.schema}});
    // nlohmann::json sorts members by name, so the comparison does not depend on the order in
    // which the script printed them.
    EXPECT_EQ(nlohmann::json(result["tools"]), nlohmann::json(expectedTools));
    ASSERT_EQ(result["calls"].size(), 3u);
    EXPECT_EQ(result["calls"][0]["isError"], false);
    // rfind() with position 0 looks at the start alone, so a result of 0 means "begins with".
    EXPECT_EQ(result["calls"][0]["content"][0]["text"].get<std::string>().rfind(
                  "[p1] Salt marshes · Tides\nCordgrass", 0),
              0u)
        << result["calls"][0].dump();
    EXPECT_NE(
        result["calls"][1]["content"][0]["text"].get<std::string>().find("Salt marshes flood"),
        std::string::npos);
    EXPECT_NE(result["calls"][2]["content"][0]["text"].get<std::string>().find("[d1] Server notes"),
              std::string::npos);

    // Nine more calls reach the cap of twelve; the thirteenth is refused.
    QByteArray ten = "[";
    for (int call = 0; call < 10; ++call)
        ten += QByteArray(call ? "," : "") + R"({"name":"list_documents","arguments":{}})";
    ten += "]";
    // Same address, new process: the cap counts calls per session, not per connection. Three calls
    // went before, so index 8 is the twelfth and index 9 the thirteenth.
    Subprocess::Output more =
        Subprocess::run(node, {script, peersFolder(), endpoint.url, QString::fromUtf8(ten)},
                        std::nullopt, std::nullopt, {}, 60s);
    Json refused = Json::parse(more.standardOutput.toStdString())["calls"];
    EXPECT_EQ(refused[8]["isError"], false);
    // The refusal is an ordinary tool result marked as an error, so its text reaches the model as
    // an instruction.
    EXPECT_EQ(refused[9]["isError"], true);
    EXPECT_EQ(refused[9]["content"][0]["text"],
              "No more tool calls for this answer. Answer from what you have.");

    QString wrong = endpoint.url;
    // Swaps the last four characters, which keeps the length of the token. The script reports the
    // failed connection in its output and still exits with 0, as run() expects.
    wrong.chop(4);
    wrong += QStringLiteral("0000");
    EXPECT_TRUE(run(wrong).contains("connectError"));
}
