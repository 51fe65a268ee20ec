#pragma once

// A hub model whose settings live in a scratch file of the test's own.

#include "hub/HubModel.h"

#include <QTemporaryDir>
#include <memory>

namespace lumera::test {

struct ScratchSettings {
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<QSettings> open() const {
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }
    // What another reader of the same file sees.
    QVariant stored(const QString& key) const { return open()->value(key); }
};

inline HubPlace projectPlace() {
    return HubPlace::project(QUuid::createUuid());
}

} // namespace lumera::test
