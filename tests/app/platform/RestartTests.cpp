/*
 * Runs the relaunch script against a real process and puts the login entry into a scratch config
 * folder. The relaunch hands its shell the script, the old process's id and the program's path as
 * separate words, while the login entry quotes the path inside its Exec line.
 */
#include "platform/LoginItem.h"
#include "platform/Relaunch.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

TEST(Relaunch, PathAndPidTravelAsArgumentsOnly) {
    // Spaces, quotes, a semicolon and a dollar sign would all mean something to a shell if the
    // path were part of the script.
    const QString program = "/opt/a b/it's \"here\"; rm -rf $HOME";
    const QStringList words = Relaunch::arguments(4242, program);
    ASSERT_EQ(words.size(), 5);
    EXPECT_EQ(words[0], "-c");
    EXPECT_FALSE(words[1].contains(program));
    EXPECT_EQ(words[2], "sh");
    EXPECT_EQ(words[3], "4242");
    EXPECT_EQ(words[4], program);
}

TEST(Relaunch, ScriptWaitsForTheOldProcessThenRunsTheProgram) {
    QTemporaryDir folder;
    const QString mark = folder.filePath("started with ' and \" in it");
    const QString program = folder.filePath("the app; echo oops");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Inside the script's double quotes, backslash and quote give a plain quote, so the file
    // touched is the one named by mark.
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/started with ' and \\\" in it\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess old;
    // Lives 0.3 seconds, longer than the 100 ms for which the relaunch is watched below.
    old.start("/bin/sleep", {"0.3"});
    ASSERT_TRUE(old.waitForStarted());
    QProcess relaunch;
    relaunch.start(Relaunch::shell, Relaunch::arguments(old.processId(), program));
    ASSERT_TRUE(relaunch.waitForStarted());
    EXPECT_FALSE(relaunch.waitForFinished(100)); // still waiting on the old process
    EXPECT_FALSE(QFile::exists(mark));
    old.waitForFinished();
    ASSERT_TRUE(relaunch.waitForFinished(5000));
    EXPECT_EQ(relaunch.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(mark));
}

TEST(LoginItem, EntryComesAndGoesInTheAutostartFolder) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_TRUE(LoginItem::entryPath().startsWith(config.path() + "/autostart/"));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_TRUE(LoginItem::disable()); // nothing there: nothing to do
    ASSERT_TRUE(LoginItem::enable("/opt/Lumera 1/lumera"));
    EXPECT_TRUE(LoginItem::isEnabled());
    QFile entry(LoginItem::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("Exec=\"/opt/Lumera 1/lumera\"\n"));
    EXPECT_TRUE(LoginItem::disable());
    EXPECT_FALSE(LoginItem::isEnabled());
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(LoginItem, ExecWordsEscapeWhatTheEntryFormatReserves) {
    EXPECT_EQ(LoginItem::quotedForExec("/a b/lumera"), "\"/a b/lumera\"");
    // Quote, dollar, backtick and backslash each get a backslash; the percent sign is doubled, so
    // %u is plain text and not a field code.
    EXPECT_EQ(LoginItem::quotedForExec("/x\"$`\\%u"), "\"/x\\\"\\$\\`\\\\%%u\"");
}
