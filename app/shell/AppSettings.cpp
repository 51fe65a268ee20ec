#include "shell/AppSettings.h"

#include <QSettings>

namespace lumera {

QVariant AppSettings::value(const QString& key) {
    QSettings settings;
    if (settings.contains(key)) return settings.value(key);
    return Preferences::registered(key);
}

} // namespace lumera
