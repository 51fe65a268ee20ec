#pragma once

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace lumera::test {

// Points the application's settings at an empty folder of its own for one test.
class ScratchSettings {
public:
    ScratchSettings() {
        QCoreApplication::setOrganizationName(QStringLiteral("LumeraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("Shell"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings().clear();
    }
    ~ScratchSettings() { QSettings().clear(); }

private:
    QTemporaryDir folder;
};

} // namespace lumera::test
