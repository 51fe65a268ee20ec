/*
 * Drives the Claude HTTP client against a scripted server on this machine and checks the decoded
 * answer or the error's sentence, together with the number of requests the server saw. exchange()
 * ties the pieces together: it starts a server with a list of steps, points a session and a client
 * at it, sends one request and folds both results into an Outcome. Tests that read the raw
 * request, cancel a send or need a closed port build these pieces themselves. Received requests
 * are read from the server object, so it has to be alive after the send.
 */
#include "Quiz/ClaudeClient.h"
#include "Quiz/ModelError.h"
#include "Quiz/TransportError.h"
#include "QuizTestSupport.h"
#include "support/MappedLibraries.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::QuizTest;
using namespace std::chrono_literals;

namespace {

struct Answer {
    QString answer;
};

} // namespace

// send<Answer>() decodes through this specialisation, so it must be declared before the first such
// call. It belongs to lumera, which is why the unnamed namespace is closed around it.
template <> struct lumera::JsonCodec<Answer> {
    static Answer decode(const Json& value) {
        return {JsonCoding::required<QString>(value, "answer")};
    }
};

namespace {

// The answer is JSON inside a JSON string, so it is parsed twice: first the reply, then the text
// of its block, {"answer":"salt"}.
const QByteArray good =
    R"({"content":[{"type":"text","text":"{\"answer\":\"salt\"}"}],"stop_reason":"end_turn"})";

// Values are placed by position, so their order must follow the members of ClaudeClientRequest.
// The time-out is in seconds.
ClaudeClientRequest request(const QString& model = QStringLiteral("claude-sonnet-5-5"),
                            double timeout = 10, bool retriesTimeouts = true) {
    return {model,
            QStringLiteral("sys"),
            QStringLiteral("What is salt?"),
            Json::parse(R"({"type":"object"})"),
            QStringLiteral("low"),
            1500,
            std::chrono::duration<double>(timeout),
            retriesTimeouts,
            std::nullopt};
}

// The answer, or the sentence of what was thrown, with the number of exchanges made.
struct Outcome {
    QString text;
    std::size_t exchanges;
};

// Each call has a server of its own, so the count starts at zero and steps left over from one case
// cannot answer another. The 0.01 keeps the pauses between retries short; with 1 in its place the
// first two last at least one and two seconds.
Outcome exchange(std::vector<Step> steps, ClaudeClientRequest sent = request(),
                 QString key = QStringLiteral("k-1")) {
    ScriptedServer server(std::move(steps));
    HTTPSession session(server.base());
    ClaudeClient client(key, session, 0.01);
    QString text;
    try {
        text = QStringLiteral("answer: ") + client.send<Answer>(sent).answer;
    } catch (const std::exception& error) {
        text = QString::fromStdString(error.what());
    }
    return {text, server.received().size()};
}

// Header names are case-insensitive, so the head is lowered before it is searched. Text looked for
// in it must be in lower case too, values included.
QByteArray headOf(const QByteArray& request) {
    return request.left(request.indexOf("\r\n\r\n")).toLower();
}

Json bodyOf(const QByteArray& request) {
    return Json::parse(request.mid(request.indexOf("\r\n\r\n") + 4).toStdString());
}

} // namespace

// The HTTPS client's libraries come with the first request, not with the program's start.
TEST(ClaudeClient, NetworkClientLoadsWithTheFirstRequest) {
    // A test run earlier in this process may already have loaded the libraries, which would fail
    // the check before the request.
    LUMERA_IN_FRESH_PROCESS([] {
        bool passed = true;
        for (const char* library : {"lumera-http.so", "libcurl.so"})
            passed &= test::expectMapped(library, false, "before a request");
        passed &= exchange({{200, {}, good}}).text == "answer: salt";
        for (const char* library : {"lumera-http.so", "libcurl.so"})
            passed &= test::expectMapped(library, true, "after a request");
        return passed;
    });
}

TEST(ClaudeClient, SendsOnePostWithTheKeyInAHeaderAndTheRequestAsBody) {
    ScriptedServer server({{200, {}, good}});
    // The added slash must not double in the path: the request line below still reads
    // /v1/messages.
    HTTPSession session(server.base() + "/");
    ClaudeClient client(QStringLiteral("secret-key"), session, 1);
    EXPECT_EQ(client.send<Answer>(request()).answer, QStringLiteral("salt"));
    ASSERT_EQ(server.received().size(), 1u);
    QByteArray sent = server.received()[0];
    EXPECT_TRUE(sent.startsWith("POST /v1/messages HTTP/1.1\r\n"));
    QByteArray head = headOf(sent);
    EXPECT_TRUE(head.contains("content-type: application/json"));
    EXPECT_TRUE(head.contains("x-api-key: secret-key"));
    EXPECT_TRUE(head.contains("anthropic-version: 2023-06-01"));
    EXPECT_TRUE(head.contains("anthropic-beta: server-side-fallback-2026-07-01"));
    Json body = bodyOf(sent);
    EXPECT_EQ(body["model"], "claude-sonnet-5-5");
    EXPECT_EQ(body["max_tokens"], 1500);
    EXPECT_EQ(body["system"], "sys");
    EXPECT_EQ(body["output_config"].dump(),
              R"({"effort":"low","format":{"type":"json_schema","schema":{"type":"object"}}})");
    EXPECT_EQ(body["messages"].dump(), R"([{"role":"user","content":"What is salt?"}])");
    EXPECT_EQ(body["fallbacks"], "default");
    EXPECT_FALSE(sent.mid(sent.indexOf("\r\n\r\n")).contains("secret-key"));
}

TEST(ClaudeClient, SmallModelsGoWithoutTheFallback) {
    ScriptedServer server({{200, {}, good}});
    HTTPSession session(server.base());
    ClaudeClient(QStringLiteral("k"), session, 1)
        .send<Answer>(request(QStringLiteral("claude-haiku-5-5")));
    QByteArray sent = server.received().at(0);
    EXPECT_FALSE(headOf(sent).contains("anthropic-beta"));
    EXPECT_FALSE(bodyOf(sent).contains("fallbacks"));
}

TEST(ClaudeClient, StatusesRetriesAndReplies) {
    const QByteArray overloaded =
        R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})";
    // 6 + 400 + 7 = 413 bytes, more than the 300 an error sentence quotes, so the expected text is
    // "<html>" and 294 times h.
    const QByteArray html = "<html>" + QByteArray(400, 'h') + "</html>";
    // Nested past any reply's needs, even in a member nobody reads: once this overflowed the
    // stack of whoever asked.
    const QByteArray deep = QByteArray(30'000, '[') + QByteArray(30'000, ']');
    const QByteArray deepReply = R"({"content":[],"ignored":)" + deep + "}";
    // The reply around this text is shallow and parses; the depth shows once the text itself is
    // parsed.
    const QByteArray deepText = QByteArray(30'000, '[') + QByteArray(30'000, ']');
    // The rows fix which failures are tried again: 429, 502, 503 and a dropped connection are, up
    // to three exchanges, while 400 and 404 end at once. The last failure is the one reported, so
    // "a" and "b" give way to "Overloaded". In a 200 reply the stop reason goes before the
    // content: the refusal row holds a complete answer and is still declined.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // An error status quotes error.message if the body has one, otherwise the start of the raw
        // body, hence "{}" for the 404. A reply that cannot be read quotes the body; one whose
        // text does not decode quotes that text, which is empty when there is no text block.
        QString text;
        std::size_t exchanges;
    } cases[] = {
        {"503 three times",
         {{503, {}, "a"}, {503, {}, "b"}, {503, {}, overloaded}},
         "Claude API error 503: Overloaded",
         3},
        {"503 then 400",
         {{503, {}, "a"}, {400, {}, R"({"error":{"message":"Bad input"}})"}},
         "Claude API error 400: Bad input",
         2},
        {"429 then success",
         {{429, "retry-after: 0\r\n", "slow down"}, {200, {}, good}},
         "answer: salt",
         2},
        {"502 with HTML",
         {{502, {}, html}, {502, {}, html}, {502, {}, html}},
         "Claude API error 502: " + QString::fromUtf8(html.left(300)),
         3},
        {"404 at once", {{404, {}, "{}"}}, "Claude API error 404: {}", 1},
        {"dropped, then answered", {{200, {}, {}, 0ms, true}, {200, {}, good}}, "answer: salt", 2},
        {"refusal before the text",
         {{200,
           {},
           R"({"content":[{"type":"text","text":"{\"answer\":\"x\"}"}],"stop_reason":"refusal"})"}},
         "Claude declined this request",
         1},
        {"cut off",
         {{200, {}, R"({"content":[],"stop_reason":"max_tokens"})"}},
         "The response was cut off",
         1},
        {"texts joined around another block",
         {{200,
           {},
           R"({"content":[{"type":"text","text":"{\"answer\":"},{"type":"tool_use","id":"t"},{"type":"text","text":"\"joined\"}"}]})"}},
         "answer: joined",
         1},
        {"no text block",
         {{200, {}, R"({"content":[{"type":"thinking"}]})"}},
         "Unexpected response: ",
         1},
        {"not a reply", {{200, {}, "<html>"}}, "Unexpected response: <html>", 1},
        {"content without type",
         {{200, {}, R"({"content":[{"text":"x"}]})"}},
         R"(Unexpected response: {"content":[{"text":"x"}]})",
         1},
        {"text that is not the type",
         {{200, {}, R"({"content":[{"type":"text","text":"{\"other\":1}"}]})"}},
         R"(Unexpected response: {"other":1})",
         1},
        {"deep reply",
         {{200, {}, deepReply}},
         "Unexpected response: " + QString::fromUtf8(deepReply.left(200)),
         1},
        {"deep text",
         {{200, {}, R"({"content":[{"type":"text","text":")" + deepText + R"("}]})"}},
         "Unexpected response: " + QString::fromUtf8(deepText.left(200)),
         1},
        {"deep error", {{400, {}, deep}}, "Claude API error 400: " + QString::fromUtf8(deep.left(300)), 1},
    };
    for (Case& c : cases) {
        Outcome outcome = exchange(c.steps);
        EXPECT_EQ(outcome.text, c.text) << c.name;
        // The count shows retries the text hides: the 429 row ends in the same answer a first try
        // would give.
        EXPECT_EQ(outcome.exchanges, c.exchanges) << c.name;
    }
}

TEST(ClaudeClient, OneTimeOutBoundsTheWholeRequest) {
    // Each step holds its reply for 1500 ms, longer than the 0.3 and 0.5 seconds allowed below.
    // Three are at hand so that a client which tried again would be seen in the count.
    std::vector<Step> slow(3, Step{200, {}, good, 1500ms});
    Outcome once = exchange(slow, request("claude-sonnet-5-5", 0.3, false));
    EXPECT_EQ(once.exchanges, 1u);
    EXPECT_EQ(ModelFailure::message(TransportError(TransportError::Code::timedOut)),
              "The model took too long");
    const QString timedOut = QString::fromStdString(TransportError(TransportError::Code::timedOut).what());
    EXPECT_TRUE(once.text.startsWith(timedOut));
    // A server that never answers once held a request for three whole time-outs; retries
    // now share the one, and the exchange after a quick failure gets what is left of it.
    Outcome retried = exchange(slow, request("claude-sonnet-5-5", 0.5, true));
    EXPECT_EQ(retried.exchanges, 1u);
    EXPECT_TRUE(retried.text.startsWith(timedOut)) << retried.text.toStdString();
    // The third step would answer at once. A client that began the 0.5 seconds anew after the slow
    // exchange would reach it and end with "answer: salt".
    Outcome after = exchange({{503, {}, "busy"}, {200, {}, good, 1500ms}, {200, {}, good}},
                             request("claude-sonnet-5-5", 0.5, true));
    EXPECT_EQ(after.exchanges, 2u);
    EXPECT_TRUE(after.text.startsWith(timedOut)) << after.text.toStdString();
    // A pause the service asks for past the deadline is not waited out.
    Outcome late = exchange({{429, "retry-after: 15\r\n", "wait"}, {200, {}, good}},
                            request("claude-sonnet-5-5", 2, true));
    // 15 seconds do not fit into 2, so the 429 itself is reported, not a time-out.
    EXPECT_EQ(late.exchanges, 1u);
    EXPECT_EQ(late.text, QStringLiteral("Claude API error 429: wait"));
}

TEST(ClaudeClient, NoKeyNoServerNoHost) {
    Outcome noKey = exchange({{200, {}, good}}, request(), QString());
    EXPECT_EQ(noKey.text, QStringLiteral("Connect a model in Settings"));
    // A step was ready to answer, so zero exchanges shows that the missing key is caught before
    // anything is sent.
    EXPECT_EQ(noKey.exchanges, 0u);

    // A port nobody listens on: cannot connect, tried three times, then the transport error.
    int closedPort = 0;
    {
        ScriptedServer gone({});
        // Read while the server still holds the port. The end of the block closes the server and
        // frees the port, so that a connection to it is refused.
        closedPort = QUrl(gone.base()).port();
    }
    HTTPSession session(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    try {
        ClaudeClient(QStringLiteral("k"), session, 0.01).send<Answer>(request());
        FAIL();
    } catch (const TransportError& error) {
        EXPECT_EQ(error.code, TransportError::Code::cannotConnect);
        EXPECT_EQ(ModelFailure::message(error),
                  QStringLiteral("Can't reach the model. Check your connection"));
    }
}

TEST(ClaudeClient, CancelEndsAPauseAtOnce) {
    ScriptedServer server({{429, "retry-after: 15\r\n", "wait"}, {200, {}, good}});
    HTTPSession session(server.base());
    CancelToken cancel;
    // The token is captured by copy, so copies have to share one state for this cancel to reach
    // the send below. The 300 ms let the 429 arrive first, so that it is the pause which gets
    // interrupted.
    std::thread canceller([cancel] {
        std::this_thread::sleep_for(300ms);
        cancel.cancel();
    });
    auto start = std::chrono::steady_clock::now();
    // The request's time-out leaves room for the pause the service asks for.
    EXPECT_THROW(ClaudeClient(QStringLiteral("k"), session, 1)
                     .send<Answer>(request("claude-sonnet-5-5", 60), cancel),
                 Cancelled);
    // Destroying a thread that was not joined ends the program. EXPECT_THROW carries on after a
    // failure, so this line is reached either way.
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(server.received().size(), 1u);
}

TEST(ClaudeClient, PausesFollowTheServiceOrTheBackoff) {
    HTTPSession session;
    ClaudeClient client(QStringLiteral("k"), session, 1);
    // What the service asks for is held between 0 and 20 seconds: 3 stays 3, 45 and infinity
    // become 20, -4 becomes 0.
    EXPECT_EQ(client.retryDelay(1, 3.0), 3.0);
    EXPECT_EQ(client.retryDelay(1, 45.0), 20.0);
    EXPECT_EQ(client.retryDelay(2, -4.0), 0.0);
    EXPECT_EQ(client.retryDelay(1, std::numeric_limits<double>::infinity()), 20.0);
    // Without a wish from the service the pause has a varying part of up to a quarter second on
    // top of 1 or 2 seconds, so it is drawn 50 times and checked against a range.
    for (int round = 0; round < 50; ++round) {
        double first = client.retryDelay(1, std::nullopt),
               second = client.retryDelay(2, std::nullopt);
        EXPECT_TRUE(first >= 1.0 && first <= 1.25) << first;
        EXPECT_TRUE(second >= 2.0 && second <= 2.25) << second;
    }
    struct Case {
        QByteArray value;
        // Empty when the header holds no usable number, such as a date or "nan". A negative number
        // is passed on as it is, since retryDelay() raises it to 0.
        std::optional<double> seconds;
    } cases[] = {{"3", 3.0},         {" 45 ", 45.0},
                 {"\t1.5", 1.5},     {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
                 {"", std::nullopt}, {"nan", std::nullopt},
                 {"-2", -2.0}};
    for (const Case& c : cases)
        EXPECT_EQ(ClaudeClient::retryAfterSeconds(c.value), c.seconds) << c.value.data();
}
