#pragma once

// The programs and sites whose selected text the reader does not want kept.

#include "Model/Hashing.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace lumera {

struct MemoryExclusions {
    QStringList apps;  // as the reader entered them
    QStringList sites; // lower-case hosts without "www."

    // The entry, as the list writes it, that excludes the capture: a program named alike
    // ignoring case, else a site equal to the page's host or of which it is a subdomain.
    std::optional<QString> excluding(const std::optional<QString>& app,
                                     const std::optional<QUrl>& url) const;
    // The entry for `sites` that a typed address names: its bare lower-case host, or none
    // when the text names no host with a dot.
    static std::optional<QString> site(const QString& typed);

    friend bool operator==(const MemoryExclusions&, const MemoryExclusions&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::MemoryExclusions> {
    std::size_t operator()(const lumera::MemoryExclusions& value) const noexcept {
        std::vector<QString> apps(value.apps.begin(), value.apps.end());
        std::vector<QString> sites(value.sites.begin(), value.sites.end());
        return lumera::Hashing::of(apps, sites);
    }
};
