// A settings file that cannot be read whole, as a failing disk or a hand edit leaves it:
// the launch says so once, keeps every setting it can still read and a Setup already shown.

#include "shell/AppDelegate.h"
#include "shell/AppSettings.h"

#include "app/shell/RecordingDesktopHost.h"
#include "app/shell/ScratchSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

class DamagedSettings : public ::testing::Test {
protected:
    DamagedSettings() { AppSettings::registerDefaults(); }

    void writeFile(const QByteArray& content) {
        const QString path = QSettings().fileName();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // What the launch shows, then what it says.
    std::string launch() {
        desktop.calls.clear();
        desktop.notices.clear();
        delegate.didFinishLaunching();
        return (QStringList{desktop.calls.value(2)} + desktop.notices).join(" / ").toStdString();
    }

    test::NativeScratchSettings settings;
    test::RecordingDesktopHost desktop;
    AppDelegate delegate{desktop};
};

std::string told(const char* shows) {
    return std::string(shows) + " / " + AppSettings::unreadableSentence;
}

} // namespace

TEST_F(DamagedSettings, TheLaunchSaysItOnceAndKeepsWhatCanBeRead) {
    struct Case {
        const char* name;
        QByteArray file;
        const char* shows;
        std::map<QString, QString> kept;
        QStringList defaulted; // gone from the file, so their defaults apply
    };
    const Case cases[] = {
        {"nothing but noise", QByteArray::fromHex("0001fffe") + " noise\n=\n[[[\n", "showSetup"},
        {"a line of noise among settings",
         "setupShown=true\nsetupDone=true\n\x01\x02 noise\nwpm=450\ntheme=dark\n",
         "showHub",
         {{"wpm", "450"}, {"theme", "dark"}, {"setupDone", "true"}}},
        {"Setup's shown flag no longer decodes, its finish still does",
         "[General]\nsetupShown=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x12junk)\nsetupDone=true\n"
         "setupReached=4\n",
         "showHub",
         {{"setupShown", "true"}, {"setupDone", "true"}, {"setupReached", "4"}}},
        {"values of the wrong kind",
         "[General]\nsetupShown=true\nwpm=fast\nfoldPanes=banana\nreadWithClaude=@Invalid()\n"
         "setupReached=junk\ntheme=dark\nlibrarySort=title\n",
         "showHub",
         {{"theme", "dark"}, {"librarySort", "title"}},
         {"wpm", "foldPanes", "readWithClaude", "setupReached"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings().clear();
        writeFile(c.file);
        // The window's pieces have read theirs before the launch ends.
        QSettings().allKeys();
        EXPECT_EQ(launch(), told(c.shows));
        for (const auto& [key, value] : c.kept)
            EXPECT_EQ(QSettings().value(key).toString(), value) << key.toStdString();
        for (const QString& key : c.defaulted)
            EXPECT_FALSE(QSettings().contains(key)) << key.toStdString();

        // Written again with what could be read, the file reads whole from then on.
        EXPECT_EQ(QSettings().status(), QSettings::NoError);
        EXPECT_EQ(launch(), "showHub");
    }
}

TEST_F(DamagedSettings, AFileThatReadsWholeIsLeftAsItWas) {
    QSettings().clear();
    writeFile("[General]\nsetupShown=true\nwpm=450\nunknownToThisVersion=@Point(1 2)\n");
    const QByteArray before = [] {
        QFile file(QSettings().fileName());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_FALSE(AppSettings::keepReadable());
    QFile file(QSettings().fileName());
    file.open(QIODevice::ReadOnly);
    EXPECT_EQ(file.readAll(), before);
}
