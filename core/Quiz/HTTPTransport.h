#pragma once

// What the HTTPS module (lumera-http.so) does for the program: one exchange over libcurl, the
// only code that links it. A start that asks the Messages API nothing maps none of its
// libraries. Only this header is shared with the module: plain types, no state.

#include <QByteArray>
#include <functional>
#include <utility>
#include <vector>

namespace lumera {

class HTTPTransport {
public:
    static constexpr const char* fileName = "lumera-http.so";
    static constexpr const char* entry = "lumera_http_transport";

    struct Request {
        QByteArray url;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        long timeoutMs = 0;
        qsizetype replyCap = 0;            // a reply body past this ends the exchange
        std::function<bool()> cancelled; // asked while the exchange runs
    };
    enum class Outcome { done, cancelled, tooLarge, timedOut, cannotFindHost, cannotConnect, connectionLost, other };
    struct Reply {
        Outcome outcome = Outcome::other;
        int status = 0;
        std::vector<std::pair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray body;
    };

    virtual ~HTTPTransport() = default;

    // A POST of `request`, blocking until its reply or its end.
    virtual Reply post(const Request& request) = 0;
};

} // namespace lumera
