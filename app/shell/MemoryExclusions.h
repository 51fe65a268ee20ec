#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace lumera {

// The programs and sites whose text the reader does not want kept.
struct MemoryExclusions {
    QStringList apps;
    QStringList sites;

    // The lists of "excludedApps" and "excludedSites"; a missing key is an empty list.
    static MemoryExclusions saved();

    // The entry, as the list writes it, that excludes the capture: a program named alike
    // ignoring case, else a site equal to the page's host or of which it is a subdomain.
    std::optional<QString> excluding(const std::optional<QString>& app,
                                     const std::optional<QUrl>& url) const;
};

} // namespace lumera
