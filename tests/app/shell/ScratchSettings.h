#pragma once

#include "support/ScratchSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace lumera::test {

// Points the application's settings at an empty folder of its own for one test.
class NativeScratchSettings {
public:
    NativeScratchSettings() {
        QCoreApplication::setOrganizationName(QStringLiteral("LumeraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("Shell"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        QSettings().clear();
    }
    ~NativeScratchSettings() {
        QSettings().clear();
        useSharedScratch();
    }

private:
    QTemporaryDir folder;
};

} // namespace lumera::test
