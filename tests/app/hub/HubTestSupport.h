#pragma once

// A hub model whose settings live in a scratch file of the test's own.

#include "FakeSession.h"
#include "hub/HubModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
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

// A hub model with one tab that a test shows on the screen it needs.
struct ModelWithTab : ::testing::Test {
    ScratchSettings scratch;
    HubModel model{scratch.open()};
    std::shared_ptr<FakeSession> tab = FakeSession::make();

    void showTab(ReaderSession::Screen screen) {
        tab->screenNow = screen;
        if (model.tabs().empty())
            model.appendTab(tab);
        model.setPlace(HubPlace::tab(tab->document()));
    }
};

inline HubPlace projectPlace() {
    return HubPlace::project(QUuid::createUuid());
}

} // namespace lumera::test
