/*
 * Turns a model request into JSON over HTTPS and hands the decoded answer to the caller's decoder.
 * The loop in send owns the deadline, and once performs a single exchange and sorts its failures:
 * those worth repeating are wrapped in Transient, and everything else leaves the loop directly. A
 * 200 reply goes on to decodeReply, whose errors are final, so an unusable answer is not asked for
 * again. Transient stays internal, because send unwraps it before giving up.
 */
#include "Quiz/ClaudeClient.h"

#include "Quiz/ModelError.h"
#include "Quiz/OutsideJson.h"
#include "Quiz/TransportError.h"

#include <cmath>
#include <condition_variable>
#include <random>

namespace lumera {

namespace {

constexpr qsizetype errorBytes = 300;
// Counts bytes when the raw body is shown, but UTF-16 units when the joined text is.
constexpr qsizetype malformedLength = 200;

// A failure worth another exchange, with the pause the service asked for.
struct Transient {
    // Keeps the original exception with its type, so the caller of send gets that one when no
    // further attempt is made.
    std::exception_ptr error;
    std::optional<double> retryAfter;
};

// Asked by both headers and body, so the beta header and the "fallbacks" field are sent together
// or not at all.
bool usesFallback(const QString& model) {
    return !model.startsWith(QLatin1String("claude-haiku"));
}

bool isTransientStatus(int status) {
    return status == 408 || status == 409 || status == 429 || (status >= 500 && status <= 599);
}

// Waits on a clock that only moves forward; a cancel ends the wait at once.
void pause(double seconds, const CancelToken& cancel) {
    std::mutex mutex;
    std::condition_variable woken;
    bool cancelled = false;
    // Declared after the mutex, condition and flag it captures by reference, so it is destroyed
    // before them.
    auto registration = cancel.onCancel([&] {
        std::lock_guard lock(mutex);
        cancelled = true;
        woken.notify_all();
    });
    // Locked only after registering: a callback run inside onCancel would otherwise block on a
    // mutex this thread already holds. The flag in the wait below also catches a cancel that came
    // before the wait began, and spurious wake-ups.
    std::unique_lock lock(mutex);
    woken.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return cancelled; });
    if (cancelled) throw Cancelled();
}

QString errorMessage(const QByteArray& body) {
    Json parsed = OutsideJson::read(body);
    // Looks for {"error": {"message": "..."}}; a body of any other shape is shown by its leading
    // bytes instead.
    if (parsed.is_object()) {
        auto error = parsed.find("error");
        if (error != parsed.end() && error->is_object()) {
            auto message = error->find("message");
            if (message != error->end() && message->is_string())
                return QString::fromStdString(message->get<std::string>());
        }
    }
    return leadingText(body, errorBytes);
}

} // namespace

HTTPSession::Headers ClaudeClient::headers(const Request& request) const {
    HTTPSession::Headers result{{"content-type", "application/json"},
                                {"x-api-key", apiKey.toUtf8()},
                                {"anthropic-version", apiVersion}};
    if (usesFallback(request.model)) result.emplace_back("anthropic-beta", fallbackBeta);
    return result;
}

QByteArray ClaudeClient::body(const Request& request) {
    Json body = Json::object();
    body["model"] = request.model.toStdString();
    body["max_tokens"] = request.maxTokens;
    body["system"] = request.system.toStdString();
    body["output_config"] = {{"effort", request.effort.toStdString()},
                             {"format", {{"type", "json_schema"}, {"schema", request.schema}}}};
    body["messages"] = Json::array({{{"role", "user"}, {"content", request.prompt.toStdString()}}});
    if (usesFallback(request.model)) body["fallbacks"] = "default";
    return QByteArray::fromStdString(body.dump());
}

std::optional<double> ClaudeClient::retryAfterSeconds(const QByteArray& value) {
    QByteArray trimmed = value;
    while (!trimmed.isEmpty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
        trimmed.chop(1);
    bool number = false;
    // A date fails to convert, so the caller falls back to its own backoff. Not-a-number has to go
    // because the clamp in retryDelay would let it through; negative and infinite values are left
    // for that clamp to bound.
    double seconds = trimmed.toDouble(&number);
    // Not-a-number counts as no value at all.
    if (!number || std::isnan(seconds)) return std::nullopt;
    return seconds;
}

double ClaudeClient::retryDelay(int attempt, std::optional<double> retryAfter) const {
    double seconds = 0;
    if (retryAfter) {
        seconds = *retryAfter;
    } else {
        thread_local std::mt19937 random{std::random_device{}()};
        double jitter = std::uniform_real_distribution<double>(0.0, 0.25)(random);
        // With a backoff of 1 the pause is 1 to 1.25 s after the first attempt and 2 to 2.25 s
        // after the second. The jitter scales with the backoff and keeps clients that failed
        // together from returning together.
        seconds = backoff * (std::pow(2.0, attempt - 1) + jitter);
    }
    return std::clamp(seconds, 0.0, longestPause);
}

void ClaudeClient::send(const Request& request, const ReplyDecoder& decode,
                        const CancelToken& cancel) {
    if (apiKey.isEmpty()) throw ModelError::missingAPIKey();
    // One deadline for the whole request, retries and pauses included: a server that never
    // answers holds it for one time-out, not one per attempt.
    using Seconds = std::chrono::duration<double>;
    const auto deadline = std::chrono::steady_clock::now() + request.timeout;
    const auto left = [deadline] { return Seconds(deadline - std::chrono::steady_clock::now()); };
    for (int attempt = 1;; ++attempt) {
        try {
            Request bounded = request;
            // The exchange gets only the time that remains: if 50 of 60 seconds are gone, it may
            // take at most 10.
            bounded.timeout = left();
            if (bounded.timeout <= Seconds::zero()) throw TransportError(TransportError::Code::timedOut);
            once(bounded, decode, cancel);
            return;
        } catch (const Transient& transient) {
            const double delay = retryDelay(attempt, transient.retryAfter);
            // A pause that would use up the remaining time is not begun; the caller gets the real
            // failure now rather than a time-out later.
            if (attempt == attempts || Seconds(delay) >= left()) std::rethrow_exception(transient.error);
            pause(delay, cancel);
        }
    }
}

void ClaudeClient::once(const Request& request, const ReplyDecoder& decode,
                        const CancelToken& cancel) const {
    HTTPSession::Reply reply;
    try {
        reply = session.post(endpoint(), headers(request), body(request), request.timeout, cancel);
    } catch (const TransportError& error) {
        // Time-outs are repeated only if the request allows it; other transport errors go by their
        // own isTransient.
        if (!error.isTransient() ||
            (error.code == TransportError::Code::timedOut && !request.retriesTimeouts))
            throw;
        throw Transient{std::current_exception(), std::nullopt};
    }

    if (reply.status != 200) {
        ModelError error = ModelError::http(reply.status, errorMessage(reply.body));
        if (!isTransientStatus(reply.status)) throw error;
        std::optional<double> retryAfter;
        if (auto value = reply.header("retry-after")) retryAfter = retryAfterSeconds(*value);
        throw Transient{std::make_exception_ptr(error), retryAfter};
    }

    decodeReply(reply.body, decode);
}

void ClaudeClient::decodeReply(const QByteArray& body, const ReplyDecoder& decode) {
    Json parsed = OutsideJson::read(body);
    QString joined;
    std::optional<QString> stopReason;
    try {
        // Keys are converted first, which is why the service's "stop_reason" is looked up as
        // "stopReason" below.
        Json response = camelCaseKeys(parsed);
        if (!response.is_object()) throw JsonDecodeError("not an object");
        const Json& content = JsonCoding::requireArray(response.at("content"), "content");
        if (auto stop = response.find("stopReason"); stop != response.end() && !stop->is_null())
            stopReason = QString::fromStdString(stop->get<std::string>());
        // Blocks of other types are skipped, but one without a type fails the whole reply. Text is
        // joined with nothing between, so {"a": and 1} in two blocks form one JSON object.
        for (const Json& element : content) {
            const Json& object = JsonCoding::requireObject(element, "content element");
            std::string type = object.at("type").get<std::string>();
            auto text = object.find("text");
            if (type == "text" && text != object.end() && text->is_string())
                joined += QString::fromStdString(text->get<std::string>());
        }
    } catch (const std::exception&) {
        throw ModelError::malformed(leadingText(body, malformedLength));
    }
    // Checked before decoding, since refused or cut-off text is seldom valid JSON and would be
    // reported as malformed.
    if (stopReason == QLatin1String("refusal")) throw ModelError::refused();
    if (stopReason == QLatin1String("max_tokens")) throw ModelError::truncated();
    // A decoder's own exception also counts as a malformed reply; only a cancel passes through
    // unchanged.
    try {
        QByteArray bytes = joined.toUtf8();
        decode(camelCaseKeys(
            JsonCoding::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())))));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        throw ModelError::malformed(joined.left(malformedLength));
    }
}

} // namespace lumera
