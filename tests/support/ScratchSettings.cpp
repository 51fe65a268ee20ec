// The shared settings (typography, theme) of a test program that links this file live in a
// scratch folder, never in the settings of whoever runs the tests.
#include "ScratchSettings.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace lumera::test {
namespace {

std::optional<QTemporaryDir> shared;

class ScratchSettings : public ::testing::Environment {
public:
    void SetUp() override {
        shared.emplace(QDir::tempPath() + QStringLiteral("/lumera-tests-XXXXXX"));
        useSharedScratch();
    }
    // GoogleTest never deletes its environments, so the folder goes here.
    void TearDown() override { shared.reset(); }
};

[[maybe_unused]] ::testing::Environment* const scratch =
    ::testing::AddGlobalTestEnvironment(new ScratchSettings);

} // namespace

void useSharedScratch() {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, shared->path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, shared->path());
}

QString sharedScratch() { return shared->path(); }

} // namespace lumera::test
