#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace lumera {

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
