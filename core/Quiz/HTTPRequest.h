#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumera {

// One HTTP/1.1 request as the tool server reads it: the first two words of the request line
// and a body of exactly "Content-Length" bytes.
struct HTTPRequest {
    // Larger requests are given up.
    static constexpr qint64 sizeLimit = 1'048'575;

    QString method;
    QString path; // without the query
    QByteArray body;

    struct Parsed;
    static Parsed parse(const QByteArray& received);

    friend bool operator==(const HTTPRequest&, const HTTPRequest&) = default;
};

// What the bytes received so far make: a request, nothing yet, or a refusal's status for a
// length no body can have (below zero, past the limit, too long to be a number). Once the
// head is whole, `head` holds its method and path (no body), so the server can turn a
// stranger away before the body comes.
struct HTTPRequest::Parsed {
    std::optional<HTTPRequest> request;
    int refusal = 0;
    std::optional<HTTPRequest> head;
};

// The whole reply: head and body. Only 200 carries a body.
QByteArray httpResponse(int status, const std::optional<QByteArray>& body);

} // namespace lumera
