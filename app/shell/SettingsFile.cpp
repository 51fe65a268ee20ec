/*
 * Checks the settings files for the current names and, if one is neither regular nor absent,
 * points QSettings at a temporary folder until this object goes. It must be made after the names
 * are set and before the first QSettings, since setPath does not affect those that already exist.
 */
#include "shell/SettingsFile.h"

#include "Platform/OutsideFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>

namespace lumera {

namespace {

void pointAt(const QString& folder) {
    // Both formats are redirected, so settings opened in either one follow.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

} // namespace

SettingsFile::SettingsFile(QString folder) : folder_(std::move(folder)) {
    const QStringList looked = files(folder_);
    if (std::all_of(looked.begin(), looked.end(), OutsideFile::isRegularOrAbsent)) return;
    instead_.emplace(QDir::tempPath() + QStringLiteral("/lumera-settings-XXXXXX"));
    // Without a folder of its own, one that can never be made: it reads as empty.
    pointAt(instead_->isValid() ? instead_->path() : QStringLiteral("/dev/null/settings"));
}

SettingsFile::~SettingsFile() {
    // This runs before the members are destroyed, so QSettings points back before the temporary
    // folder is removed.
    if (instead_) pointAt(folder_);
}

QString SettingsFile::standardFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QStringList SettingsFile::files(const QString& folder) {
    // Unix's native format is the INI one under another extension.
    const QString extension =
        QSettings::defaultFormat() == QSettings::IniFormat ? QStringLiteral(".ini") : QStringLiteral(".conf");
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const QString own = folder + u'/' + organization + u'/' + application + extension;
    // With folder "/c", organization "o" and application "a", the native names are "/c/o/a.conf",
    // "/c/o/a.conf.lock" and "/c/o.conf".
    return {own, own + QStringLiteral(".lock"), folder + u'/' + organization + extension};
}

} // namespace lumera
