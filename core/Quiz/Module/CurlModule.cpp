/*
 * Posts one HTTP request through libcurl and gathers the answer, blocking the calling thread until
 * the transfer ends. A single exchange on the stack is the context of the body, header and
 * progress callbacks, so transfers share nothing but libcurl's one-time global setup. The
 * callbacks fill the reply or stop the transfer, and the final libcurl code is then translated
 * into the transport's own outcome.
 */
#include "Quiz/HTTPTransport.h"

#include <curl/curl.h>
#include <algorithm>
#include <memory>
#include <mutex>

namespace lumera {

namespace {

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Exchange {
    HTTPTransport::Reply reply;
    const HTTPTransport::Request* request = nullptr;
    bool overCap = false;
};

size_t keepBody(char* data, size_t size, size_t count, void* context) {
    auto* exchange = static_cast<Exchange*>(context);
    size_t bytes = size * count;
    // The cap is checked before the chunk is added, and a body of exactly the cap still passes.
    // With a cap of 1000 and 900 bytes kept, a chunk of 200 is refused whole. Returning 0 makes
    // libcurl stop with CURLE_WRITE_ERROR, and the flag tells post that the cap was the cause.
    if (exchange->reply.body.size() + qsizetype(bytes) > exchange->request->replyCap) {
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
    // Only the first colon splits, so a value may hold more of them. "Content-Type: text/html" is
    // kept as "content-type" and "text/html", while the blank line that ends the headers has no
    // colon and is skipped.
    qsizetype colon = line.indexOf(':');
    if (colon > 0)
        exchange->reply.headers.emplace_back(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    return bytes;
}

int checkCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& cancelled = static_cast<Exchange*>(context)->request->cancelled;
    return cancelled && cancelled() ? 1 : 0;
}

HTTPTransport::Outcome outcomeOf(CURLcode code) {
    using Outcome = HTTPTransport::Outcome;
    switch (code) {
    case CURLE_OK:
        return Outcome::done;
    case CURLE_ABORTED_BY_CALLBACK:
        return Outcome::cancelled;
    case CURLE_OPERATION_TIMEDOUT:
        return Outcome::timedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Outcome::cannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return Outcome::cannotConnect;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return Outcome::connectionLost;
    default:
        return Outcome::other;
    }
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

class Curl : public HTTPTransport {
public:
    Reply post(const Request& request) override {
        initialiseOnce();
        std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
        if (!handle) return {};
        std::unique_ptr<curl_slist, ListDeleter> list;
        for (const auto& [name, value] : request.headers)
            list.reset(curl_slist_append(list.release(), (name + ": " + value).constData()));
        // libcurl adds "Expect: 100-continue" to larger bodies; the exchange is one request and reply.
        list.reset(curl_slist_append(list.release(), "Expect:"));

        Exchange exchange;
        exchange.request = &request;
        CURL* curl = handle.get();
        curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L); // the headers carry the key
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the bytes, so the body must stay unchanged
        // until the transfer returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
        // libcurl takes 0 as no time limit, so a timeout of 0 or less becomes 1 ms instead.
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, request.timeoutMs));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, keepHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
        // The progress callback runs only with NOPROGRESS off; without this line a cancel would go
        // unnoticed.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);

        const CURLcode result = curl_easy_perform(curl);
        exchange.reply.outcome =
            result == CURLE_WRITE_ERROR && exchange.overCap ? Outcome::tooLarge : outcomeOf(result);
        long status = 0;
        // An HTTP error such as 404 is still CURLE_OK here, so it comes back as done with status
        // 404; a failed transfer keeps status 0.
        if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        exchange.reply.status = int(status);
        return std::move(exchange.reply);
    }
};

} // namespace

} // namespace lumera

extern "C" __attribute__((visibility("default"))) lumera::HTTPTransport* lumera_http_transport() {
    // The caller gets a pointer to this one static object and must not delete it.
    static lumera::Curl module;
    return &module;
}
