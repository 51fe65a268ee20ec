#include "shell/AppSettings.h"

#include <QSettings>

namespace lumera {

namespace {

QVariantMap& registered() {
    static QVariantMap defaults;
    return defaults;
}

} // namespace

QVariantMap AppSettings::standardDefaults() {
    return {
        {QStringLiteral("wpm"), 300},
        {QStringLiteral("readWithClaude"), true},
        {QStringLiteral("foldPanes"), true},
        {QStringLiteral("theme"), QStringLiteral("system")},
    };
}

void AppSettings::registerDefaults(const QVariantMap& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        registered().insert(it.key(), it.value());
}

QVariant AppSettings::value(const QString& key) {
    QSettings settings;
    if (settings.contains(key)) return settings.value(key);
    return registered().value(key);
}

} // namespace lumera
