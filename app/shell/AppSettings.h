#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace lumera {

// The tabs of Settings, stored by name under "settingsTab".
enum class SettingsTab { reading, appearance, agents, general };
QString rawValue(SettingsTab tab);
// The tab of a stored name; none for any other text.
std::optional<SettingsTab> settingsTab(const QString& name);

// The reader's settings: QSettings, with defaults registered at launch that are never
// written, so that erasing the settings brings them back.
namespace AppSettings {

// The defaults the program registers when it launches.
QVariantMap standardDefaults();
void registerDefaults(const QVariantMap& defaults = standardDefaults());
// The stored value, else the registered default, else an invalid value.
QVariant value(const QString& key);

} // namespace AppSettings

} // namespace lumera
