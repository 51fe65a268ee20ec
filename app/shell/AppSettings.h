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

inline constexpr const char* unreadableSentence =
    "Some settings could not be read and are back to their defaults";
// Whether a stored value can be read as its setting: a setting with a default, or one of
// Setup's, as a value of that kind (a yes or no as "true" or "false", a number as digits);
// any other setting as whatever it holds. What QSettings could not decode is never read.
bool readable(const QString& key, const QVariant& value);
// Reads the settings file whole, once at launch; answers whether it could not be. A file
// with lines that are no settings, or values that cannot be read, is written again with only
// the values that can, so the others take their defaults and the next launch reads it whole;
// Setup stays shown when the file lost that but still tells of Setup.
bool keepReadable();

} // namespace AppSettings

} // namespace lumera
