#include "shell/AppSettings.h"

#include "reader/ReaderSettings.h"

#include <QSettings>

namespace lumera {

namespace {

QVariantMap& registered() {
    static QVariantMap defaults;
    return defaults;
}

} // namespace

QString rawValue(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::reading: return QStringLiteral("reading");
    case SettingsTab::appearance: return QStringLiteral("appearance");
    case SettingsTab::agents: return QStringLiteral("agents");
    case SettingsTab::general: return QStringLiteral("general");
    }
    return {};
}

std::optional<SettingsTab> settingsTab(const QString& name) {
    for (SettingsTab tab : {SettingsTab::reading, SettingsTab::appearance, SettingsTab::agents,
                            SettingsTab::general})
        if (rawValue(tab) == name) return tab;
    return std::nullopt;
}

QVariantMap AppSettings::standardDefaults() {
    return {
        {QStringLiteral("wpm"), 300},
        {QLatin1String(ReaderSettings::readWithClaudeKey), ReaderSettings::readWithClaudeByDefault},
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
