/*
 * Runs one POST through a transport loaded at run time and turns its outcome into a reply or an
 * exception. Cancellation is checked before the transport is fetched, while the exchange runs and
 * once more after it, and is thrown as Cancelled; other failed outcomes are thrown as
 * TransportError. An HTTP error status is no failure here: it comes back in the reply.
 */
#include "Quiz/HTTPSession.h"

#include "Quiz/TransportError.h"

#include "Platform/Modules.h"
#include "Quiz/HTTPTransport.h"

#include <algorithm>

namespace lumera {

namespace {

// The HTTPS module, loaded the first exchange; null, with a warning once, when it cannot be.
HTTPTransport* transport() {
    // Set once, so a failed load stays null and is not tried again.
    static HTTPTransport* const loaded = Modules::load<HTTPTransport>(LUMERA_HTTP_MODULE, "network");
    return loaded;
}

TransportError::Code codeOf(HTTPTransport::Outcome outcome) {
    using Outcome = HTTPTransport::Outcome;
    switch (outcome) {
    case Outcome::timedOut:
        return TransportError::Code::timedOut;
    case Outcome::cannotFindHost:
        return TransportError::Code::cannotFindHost;
    case Outcome::cannotConnect:
        return TransportError::Code::cannotConnect;
    case Outcome::connectionLost:
        return TransportError::Code::connectionLost;
    default:
        return TransportError::Code::other;
    }
}

} // namespace

// Lowers only the wanted name, as the stored names are lower case already; the first of duplicates
// wins.
std::optional<QByteArray> HTTPSession::Reply::header(const QByteArray& name) const {
    const QByteArray wanted = name.toLower();
    for (const auto& [key, value] : headers)
        if (key == wanted) return value;
    return std::nullopt;
}

HTTPSession::HTTPSession(QString apiBase) : apiBase_(std::move(apiBase)) {
    while (apiBase_.endsWith('/'))
        apiBase_.chop(1);
}

HTTPSession::Reply HTTPSession::post(const QString& url, const Headers& headers,
                                     const QByteArray& body, std::chrono::duration<double> timeout,
                                     const CancelToken& cancel) const {
    cancel.throwIfCancelled();
    HTTPTransport* http = transport();
    if (!http) throw TransportError(TransportError::Code::other, "The network client could not be loaded.");
    // 0.0002 s would truncate to 0 ms, so 1 ms is the floor; 1.5 s gives 1500. The lambda may hold
    // cancel by reference because the call blocks.
    HTTPTransport::Request request{url.toUtf8(), headers, body, long(std::max(1.0, timeout.count() * 1000)),
                                   replyCap, [&cancel] { return cancel.isCancelled(); }};
    HTTPTransport::Reply answer = http->post(request);
    if (answer.outcome == HTTPTransport::Outcome::cancelled || cancel.isCancelled()) throw Cancelled();
    // Tested before codeOf, which would give the same code without the message.
    if (answer.outcome == HTTPTransport::Outcome::tooLarge)
        throw TransportError(TransportError::Code::other, "The reply was too large.");
    if (answer.outcome != HTTPTransport::Outcome::done) throw TransportError(codeOf(answer.outcome));
    return {answer.status, std::move(answer.headers), std::move(answer.body)};
}

} // namespace lumera
