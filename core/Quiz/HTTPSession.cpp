#include "Quiz/HTTPSession.h"

#include "Quiz/TransportError.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace lumera {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
    HTTPSession::Reply reply;
    const CancelToken* cancel = nullptr;
    bool overCap = false;
};

size_t keepBody(char* data, size_t size, size_t count, void* context) {
    auto* exchange = static_cast<Exchange*>(context);
    size_t bytes = size * count;
    if (exchange->reply.body.size() + qsizetype(bytes) > HTTPSession::replyCap) {
        exchange->overCap = true;
        return 0;
    }
    exchange->reply.body.append(data, qsizetype(bytes));
    return bytes;
}

size_t keepHeader(char* data, size_t size, size_t count, void* context) {
    auto* exchange = static_cast<Exchange*>(context);
    size_t bytes = size * count;
    QByteArray line(data, qsizetype(bytes));
    // A new status line (after an interim reply) starts the headers afresh.
    if (line.startsWith("HTTP/")) exchange->reply.headers.clear();
    qsizetype colon = line.indexOf(':');
    if (colon > 0)
        exchange->reply.headers.emplace_back(line.left(colon).trimmed().toLower(),
                                             line.mid(colon + 1).trimmed());
    return bytes;
}

int checkCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Exchange*>(context)->cancel->isCancelled() ? 1 : 0;
}

TransportError::Code codeOf(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return TransportError::Code::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransportError::Code::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return TransportError::Code::cannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TransportError::Code::connectionLost;
    default:
        return TransportError::Code::other;
    }
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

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
    initialiseOnce();
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) throw TransportError(TransportError::Code::other);
    std::unique_ptr<curl_slist, ListDeleter> list;
    for (const auto& [name, value] : headers)
        list.reset(curl_slist_append(list.release(), (name + ": " + value).constData()));
    // libcurl adds "Expect: 100-continue" to larger bodies; the exchange is one request and reply.
    list.reset(curl_slist_append(list.release(), "Expect:"));

    Exchange exchange;
    exchange.cancel = &cancel;
    const QByteArray address = url.toUtf8();
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L); // the headers carry the key
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(std::max(1.0, timeout.count() * 1000)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);

    CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_ABORTED_BY_CALLBACK || cancel.isCancelled()) throw Cancelled();
    if (result == CURLE_WRITE_ERROR && exchange.overCap)
        throw TransportError(TransportError::Code::other, "The reply was too large.");
    if (result != CURLE_OK) throw TransportError(codeOf(result));
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    exchange.reply.status = int(status);
    return std::move(exchange.reply);
}

} // namespace lumera
