#include "Platform/AppSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

TEST(AppIdentity, OnlyTheExactDevIdentifierIsDev) {
    struct Case {
        std::optional<QString> bundleID;
        AppIdentity expected;
    };
    const Case cases[] = {
        {QString("com.orvanek.lumera.dev"), AppIdentity::dev},
        {QString("com.orvanek.lumera"), AppIdentity::release},
        {QString("com.orvanek.lumera.DEV"), AppIdentity::release},
        {QString("com.orvanek.lumera.dev2"), AppIdentity::release},
        {std::nullopt, AppIdentity::release},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppIdentity(c.bundleID), c.expected);
    EXPECT_EQ(AppIdentity(AppIdentity::dev).supportFolder(), "Lumera Dev");
    EXPECT_EQ(AppIdentity(AppIdentity::release).serverName(), "lumera");
    EXPECT_EQ(AppIdentity::fromRawValue("dev"), AppIdentity(AppIdentity::dev));
    EXPECT_FALSE(AppIdentity::fromRawValue("Dev"));
}

TEST(AppIdentity, VersionTextAndShortcuts) {
    AppIdentity release(AppIdentity::release), dev(AppIdentity::dev);
    EXPECT_EQ(release.version("1.4", "212"), "1.4 (212)");
    EXPECT_EQ(dev.version("1.4", "212"), "1.4 (212) Dev");
    EXPECT_EQ(release.version("1.4", ""), "1.4");
    EXPECT_TRUE(release.registersShortcuts(false));
    EXPECT_FALSE(dev.registersShortcuts(false));
    EXPECT_TRUE(dev.registersShortcuts(true));
    EXPECT_FALSE(release.checksForUpdates() == dev.checksForUpdates());
}

TEST(AppIdentity, EnclosingAppIsFoundThroughLinks) {
    QTemporaryDir folder;
    QString helpers = folder.filePath("Lumera.app/Contents/Helpers");
    QDir().mkpath(helpers);
    QString bridge = helpers + "/lumera-mcp";
    QFile(bridge).open(QIODevice::WriteOnly);
    QFile::link(bridge, folder.filePath("linked-mcp"));
    QString bundle = QDir(folder.path()).canonicalPath() + "/Lumera.app";
    EXPECT_EQ(AppIdentity::enclosingApp(bridge), bundle);
    EXPECT_EQ(AppIdentity::enclosingApp(folder.filePath("linked-mcp")), bundle);
    EXPECT_FALSE(AppIdentity::enclosingApp(folder.filePath("linked-mcp-outside")));
    EXPECT_FALSE(AppIdentity::enclosingApp(std::nullopt));
}

TEST(AppSupport, LocationFollowsTheEnvironmentAndTheBuild) {
    QProcessEnvironment plain;
    plain.insert("HOME", "/home/reader");
    EXPECT_EQ(AppSupport::locate(plain, false, AppIdentity::release),
              AppSupport::Location(AppSupport::Standard{"/home/reader/.local/share/Lumera"}));
    QProcessEnvironment xdg = plain;
    xdg.insert("XDG_DATA_HOME", "/data");
    EXPECT_EQ(AppSupport::locate(xdg, false, AppIdentity::dev),
              AppSupport::Location(AppSupport::Standard{"/data/Lumera Dev"}));

    QProcessEnvironment overriding = plain;
    overriding.insert("LUMERA_SUPPORT_DIR", "/tmp/lib");
    EXPECT_EQ(AppSupport::locate(overriding, false, AppIdentity::release),
              AppSupport::Location(AppSupport::Refused{"only debug builds honour it"}));
    EXPECT_EQ(AppSupport::locate(overriding, true, AppIdentity::dev),
              AppSupport::Location(AppSupport::Overridden{"/tmp/lib"}));
    QProcessEnvironment empty = plain;
    empty.insert("LUMERA_SUPPORT_DIR", "");
    EXPECT_EQ(AppSupport::locate(empty, true, AppIdentity::dev),
              AppSupport::Location(AppSupport::Refused{"only debug builds honour it"}));
}

TEST(AppSupportDeathTest, RefusedOverrideStopsWithItsMessage) {
    EXPECT_EXIT(
        {
            qputenv("LUMERA_SUPPORT_DIR", "");
            AppSupport::directory();
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "LUMERA_SUPPORT_DIR: only debug builds honour it");
}
