// The shared settings (typography, theme) of a test program that links this file live in a
// scratch folder, never in the settings of whoever runs the tests.
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScratchSettings : public ::testing::Environment {
public:
    void SetUp() override {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }

private:
    QTemporaryDir folder;
};

[[maybe_unused]] ::testing::Environment* const scratch =
    ::testing::AddGlobalTestEnvironment(new ScratchSettings);

} // namespace
