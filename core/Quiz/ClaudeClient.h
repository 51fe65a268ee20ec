#pragma once

#include "Quiz/HTTPSession.h"
#include "Quiz/ModelProvider.h"

#include <optional>

namespace lumera {

// Sends a request to the Messages API as one HTTPS exchange, and tries again after
// transient failures: at most three exchanges, with growing pauses between them, all within
// the request's one time-out.
class ClaudeClient : public ModelProvider {
public:
    using Request = ClaudeClientRequest;

    static constexpr const char* endpointPath = "/v1/messages";
    static constexpr const char* apiVersion = "2023-06-01";
    static constexpr const char* fallbackBeta = "server-side-fallback-2026-07-01";
    static constexpr int attempts = 3;
    static constexpr double longestPause = 20.0;

    ClaudeClient(QString apiKey, const HTTPSession& session, double backoff)
        : apiKey(std::move(apiKey)), session(session), backoff(backoff) {}

    QString apiKey; // into the "x-api-key" header and nowhere else
    const HTTPSession& session;
    double backoff; // seconds, the unit of the pause between attempts

    QString endpoint() const { return session.apiBase() + QLatin1String(endpointPath); }

    using ModelProvider::send;
    void send(const Request& request, const ReplyDecoder& decode,
              const CancelToken& cancel) override;

    // The headers and body of one exchange; throws when the body cannot be written.
    HTTPSession::Headers headers(const Request& request) const;
    static QByteArray body(const Request& request);

    // The pause in seconds after failed attempt 1 or 2: the service's own, else the backoff
    // doubled per attempt with a little jitter; never above 20 s, never below 0.
    double retryDelay(int attempt, std::optional<double> retryAfter) const;
    // A "retry-after" value as seconds; none for a date or anything else that is no number.
    static std::optional<double> retryAfterSeconds(const QByteArray& value);
    // The body of a 200 reply: its text blocks joined and decoded as the reply, or the
    // ModelError it stands for (refused, cut off, malformed).
    static void decodeReply(const QByteArray& body, const ReplyDecoder& decode);

private:
    void once(const Request& request, const ReplyDecoder& decode, const CancelToken& cancel) const;
};

} // namespace lumera
