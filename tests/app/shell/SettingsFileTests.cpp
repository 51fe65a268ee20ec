#include "shell/SettingsFile.h"
#include "support/PlantedFiles.h"
#include "support/ScratchSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// The settings of a case live in a folder of its own, as the reader's live in theirs.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QCoreApplication::setOrganizationName(QStringLiteral("LumeraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("Lumera"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        files = SettingsFile::files(folder.path());
        ASSERT_EQ(files.size(), 3);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(files[0]).path()));
    }
    void TearDown() override { test::useSharedScratch(); }

    void writeSetting(const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // What the work gives, when it ends in time; work still waiting on `pipe` then is let go.
    template <class Work>
    static std::optional<QVariant> within(Work work, const test::PlantedPipe* pipe = nullptr) {
        auto working = test::detached(work);
        const bool ended = test::endsInTime(working);
        if (pipe) pipe->release();
        if (!ended) return std::nullopt;
        return working.get();
    }
    // The value of "wpm", read as the start reads it.
    static QVariant wpm() { return QSettings().value("wpm"); }
    static QVariant writeWpm() {
        QSettings settings;
        settings.setValue("wpm", 500);
        settings.sync();
        return settings.status();
    }

    QTemporaryDir folder;
    QStringList files; // the application's file, its lock, the organization's
};

TEST_F(SettingsFileTest, AFileOrNoFileIsReadWhereItIs) {
    {
        const SettingsFile nothing(folder.path());
        EXPECT_FALSE(nothing.setAside());
        EXPECT_EQ(within(wpm), QVariant());
    }
    writeSetting(files[0], "[General]\nwpm=420\n");
    const SettingsFile file(folder.path());
    EXPECT_FALSE(file.setAside());
    EXPECT_EQ(within(wpm), QVariant("420"));
}

// A pipe nobody writes or a link to an endless device in the place of any file QSettings
// reads: the start goes on at once without the reader's settings, and what it writes meanwhile
// stays out of the folder.
TEST_F(SettingsFileTest, APipeOrADeviceInItsPlaceIsPassedBy) {
    writeSetting(files[0], "[General]\nwpm=420\n");
    for (const QString& planted : files) {
        for (const bool pipe : {true, false}) {
            const bool held = QFile::rename(planted, planted + ".kept");
            std::optional<test::PlantedPipe> pipeThere;
            if (pipe)
                pipeThere.emplace(planted);
            else
                ASSERT_TRUE(test::linkToDevice(planted));
            {
                const SettingsFile settings(folder.path());
                EXPECT_TRUE(settings.setAside()) << planted.toStdString();
                const test::PlantedPipe* waitedOn = pipeThere ? &*pipeThere : nullptr;
                EXPECT_EQ(within(wpm, waitedOn), QVariant())
                    << planted.toStdString() << " pipe " << pipe;
                // Never written through a link to a device: a write there would replace the
                // device itself.
                if (pipe) {
                    EXPECT_EQ(within(writeWpm, waitedOn), QVariant(QSettings::NoError));
                }
            }
            pipeThere.reset();
            QFile::remove(planted);
            if (held) QFile::rename(planted + ".kept", planted);
        }
    }
    // Back where it looked, the reader's own file is as it was.
    EXPECT_EQ(within(wpm), QVariant("420"));
}

} // namespace
} // namespace lumera
