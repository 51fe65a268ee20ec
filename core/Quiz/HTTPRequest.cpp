/*
 * Reads one HTTP request out of a growing byte buffer and builds the matching reply. The parser
 * keeps no state: the caller passes everything received so far each time, and gets nothing until
 * the blank line after the head, then the head, then the whole request once the body is in. A
 * refused length ends the parse before a head is returned.
 */
#include "Quiz/HTTPRequest.h"

#include <QRegularExpression>

namespace lumera {

namespace {

constexpr int badRequest = 400;
constexpr int tooLarge = 413;

QByteArray trimmedHeaderPart(const QByteArray& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(start, end - start);
}

// A decimal number with an optional sign; a value no body can have is a refusal.
struct Length {
    std::optional<qint64> bytes;
    int refusal = 0;
};

// Text that is no number gives neither bytes nor refusal, so parse ignores that header and looks
// on. "+12" gives 12, "-1" or a value past 64 bits gives 400, and 1048576, one past the limit,
// gives 413.
Length readLength(const QByteArray& value) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]+$"));
    if (!form.match(QString::fromLatin1(value)).hasMatch()) return {};
    bool fits = false;
    qint64 bytes = value.toLongLong(&fits);
    if (!fits) return {std::nullopt, badRequest};
    if (bytes < 0) return {std::nullopt, badRequest};
    if (bytes > HTTPRequest::sizeLimit) return {std::nullopt, tooLarge};
    return {bytes, 0};
}

} // namespace

HTTPRequest::Parsed HTTPRequest::parse(const QByteArray& received) {
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return {};
    const QString head = QString::fromUtf8(received.left(end));
    const QStringList lines = head.split(QStringLiteral("\r\n"));
    const QStringList words = lines.front().split(' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return {};

    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].toUtf8();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || colon == line.size() - 1) continue;
        if (trimmedHeaderPart(line.left(colon)).toLower() != "content-length") continue;
        Length read = readLength(trimmedHeaderPart(line.mid(colon + 1)));
        if (read.refusal) return {std::nullopt, read.refusal};
        if (read.bytes) {
            length = *read.bytes;
            break;
        }
    }
    const QStringList target = words[1].split('?', Qt::SkipEmptyParts);
    const HTTPRequest headOnly{words[0], target.isEmpty() ? QString() : target.front(), {}};
    const QByteArray rest = received.mid(end + 4);
    // With a length of 10 and 4 body bytes in, only the head goes back; with 12 in, the body is
    // cut to the first 10.
    if (rest.size() < length) return {std::nullopt, 0, headOnly};
    HTTPRequest whole = headOnly;
    whole.body = rest.left(length);
    return {whole, 0, headOnly};
}

// The length is written even when it is 0, so the peer need not wait for a body. Statuses not
// listed, such as 400 and 413, get the reason "Error".
QByteArray httpResponse(int status, const std::optional<QByteArray>& body) {
    const char* reason = "Error";
    switch (status) {
    case 200:
        reason = "OK";
        break;
    case 202:
        reason = "Accepted";
        break;
    case 404:
        reason = "Not Found";
        break;
    case 405:
        reason = "Method Not Allowed";
        break;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                          "\r\nContent-Length: " + QByteArray::number(body ? body->size() : 0) +
                          "\r\nConnection: close\r\n";
    if (body) response += "Content-Type: application/json\r\n";
    response += "\r\n";
    if (body) response += *body;
    return response;
}

} // namespace lumera
