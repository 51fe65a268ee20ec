/*
 * Reads both exclusion lists afresh from the settings on every call, keeping no cache.
 */
#include "capture/MemoryExclusions.h"

#include <QSettings>

namespace lumera {

MemoryExclusions savedExclusions() {
    QSettings settings;
    return {settings.value(QStringLiteral("excludedApps")).toStringList(),
            settings.value(QStringLiteral("excludedSites")).toStringList()};
}

} // namespace lumera
