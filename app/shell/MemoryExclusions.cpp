/*
 * Reads the two exclusion lists from the settings and matches a capture's program, then its page's
 * host, against them.
 */
#include "shell/MemoryExclusions.h"

#include <QSettings>

namespace lumera {

MemoryExclusions MemoryExclusions::saved() {
    QSettings settings;
    return {settings.value(QStringLiteral("excludedApps")).toStringList(),
            settings.value(QStringLiteral("excludedSites")).toStringList()};
}

std::optional<QString> MemoryExclusions::excluding(const std::optional<QString>& app,
                                                   const std::optional<QUrl>& url) const {
    if (app)
        for (const auto& entry : apps)
            if (entry.compare(*app, Qt::CaseInsensitive) == 0) return entry;
    if (!url) return std::nullopt;
    const QString host = url->host().toLower();
    // A URL without a host, such as that of a local file, cannot match a site.
    if (host.isEmpty()) return std::nullopt;
    for (const auto& entry : sites) {
        const QString site = entry.toLower();
        // The added dot keeps labels whole: the entry "b.c" matches the hosts "b.c" and "a.b.c"
        // but not "ab.c".
        if (!site.isEmpty() && (host == site || host.endsWith(QLatin1Char('.') + site)))
            return entry;
    }
    return std::nullopt;
}

} // namespace lumera
