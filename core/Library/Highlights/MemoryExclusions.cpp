#include "Library/Highlights/MemoryExclusions.h"

namespace lumera {

namespace {

// The host as the address carries it: punycode and percent escapes, so a typed entry and a
// captured page's address compare alike.
QString encodedHost(const QUrl& url) {
    return url.host(QUrl::FullyEncoded).toLower();
}

} // namespace

std::optional<QString> MemoryExclusions::excluding(const std::optional<QString>& app,
                                                   const std::optional<QUrl>& url) const {
    if (app)
        for (const QString& entry : apps)
            if (entry.compare(*app, Qt::CaseInsensitive) == 0) return entry;
    if (!url) return std::nullopt;
    const QString host = encodedHost(*url);
    if (host.isEmpty()) return std::nullopt;
    for (const QString& entry : sites) {
        // An entry kept as typed still excludes its site: a missed match would keep text the
        // reader asked to keep out.
        const QString site = entry.toLower();
        if (!site.isEmpty() && (host == site || host.endsWith(u'.' + site))) return entry;
    }
    return std::nullopt;
}

std::optional<QString> MemoryExclusions::site(const QString& typed) {
    QString text = typed.trimmed().toLower();
    if (text.isEmpty()) return std::nullopt;
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    QString host = encodedHost(url);
    if (host.isEmpty() || !host.contains(u'.') || host.contains(u' ')) return std::nullopt;
    if (host.startsWith(QStringLiteral("www."))) host.remove(0, 4);
    return host;
}

} // namespace lumera
