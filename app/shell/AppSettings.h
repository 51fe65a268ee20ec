#pragma once

#include "settings/Preferences.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace lumera {

// The reader's settings as the shell reads them: the preferences with their registered
// defaults.
namespace AppSettings {

inline QVariantMap standardDefaults() { return Preferences::standardDefaults(); }
inline void registerDefaults(const QVariantMap& defaults = standardDefaults()) {
    Preferences::registerDefaults(defaults);
}
// The stored value, else the registered default, else an invalid value.
QVariant value(const QString& key);

} // namespace AppSettings

} // namespace lumera
