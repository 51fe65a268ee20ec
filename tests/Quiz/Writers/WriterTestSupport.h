#pragma once

#include "Library/Search/PassageResult.h"
#include "Quiz/ClaudeCodeClient.h"
#include "Quiz/ModelProvider.h"

#include <QUrl>
#include <deque>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace lumera::WriterTest {

// Answers each request with the next recorded reply, read through the program client's own
// decoding, and keeps every request it was sent. `during` runs while a request is "written",
// as the model's tool calls would.
class RecordedProvider : public ModelProvider {
public:
    explicit RecordedProvider(std::vector<std::string> replies)
        : replies(replies.begin(), replies.end()) {}

    std::deque<std::string> replies;
    std::vector<ClaudeClientRequest> requests;
    std::function<void(const ClaudeClientRequest&)> during;
    std::string stopReason = "end_turn";

    using ModelProvider::send;
    void send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
              const CancelToken& cancel) override {
        requests.push_back(request);
        if (during) during(request);
        cancel.throwIfCancelled();
        std::string reply = replies.empty() ? std::string() : replies.front();
        if (!replies.empty()) replies.pop_front();
        const Json printed = {{"type", "result"},
                              {"is_error", false},
                              {"stop_reason", stopReason},
                              {"result", reply}};
        Subprocess::Output output;
        output.standardOutput = QByteArray::fromStdString(printed.dump());
        ClaudeCodeClient::decode(output, decode);
    }
};

inline PassageHit hit(std::int64_t id, const QString& text, const QString& title = QStringLiteral("Notes"),
                      std::optional<QString> heading = std::nullopt) {
    PassageHit made;
    made.id = id;
    made.documentID = QUuid::createUuid();
    made.title = title;
    made.heading = std::move(heading);
    made.text = text;
    return made;
}

} // namespace lumera::WriterTest

#include "Quiz/QuizTestSupport.h"

#include <poll.h>

namespace lumera::WriterTest {

// One HTTP POST of a JSON body to a loopback URL, as the program would send a tool call:
// the status line's code and the body of the reply.
inline std::pair<int, QByteArray> postToLoopback(const QString& url, const QByteArray& body) {
    const QUrl parsed(url);
    const int fd = QuizTest::connectToLoopback(parsed.port());
    if (fd < 0) return {0, {}};
    const QByteArray request = "POST " + parsed.path().toUtf8() +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    ::send(fd, request.constData(), std::size_t(request.size()), MSG_NOSIGNAL);
    QByteArray reply;
    char buffer[4096];
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        reply.append(buffer, got);
        const qsizetype head = reply.indexOf("\r\n\r\n");
        if (head < 0) continue;
        const qsizetype at = reply.toLower().indexOf("content-length:");
        if (at < 0 || at > head) continue;
        const qsizetype end = reply.indexOf("\r\n", at);
        const int length = reply.mid(at + 15, end - at - 15).trimmed().toInt();
        if (reply.size() >= head + 4 + length) break;
    }
    ::close(fd);
    const int status = reply.mid(9, 3).toInt();
    const qsizetype head = reply.indexOf("\r\n\r\n");
    return {status, head < 0 ? QByteArray() : reply.mid(head + 4)};
}

// The text a tools/call of the library tools answers.
inline QString callTool(const QString& url, const char* name, const Json& arguments) {
    const Json call = {{"jsonrpc", "2.0"},
                       {"id", 1},
                       {"method", "tools/call"},
                       {"params", {{"name", name}, {"arguments", arguments}}}};
    const auto [status, body] = postToLoopback(url, QByteArray::fromStdString(call.dump()));
    if (status != 200) return {};
    const Json reply = Json::parse(body.toStdString(), nullptr, false);
    if (!reply.contains("result")) return {};
    return QString::fromStdString(reply["result"]["content"][0]["text"].get<std::string>());
}

} // namespace lumera::WriterTest
