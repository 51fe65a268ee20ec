#include "platform/DesktopEntry.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// A scratch data folder and a stand-in for the desktop database's tool that writes down the
// folder it was asked to read, first on PATH.
class DesktopEntryTest : public ::testing::Test {
protected:
    QTemporaryDir data;
    QTemporaryDir tools;
    QByteArray oldPath = qgetenv("PATH");

    void SetUp() override {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("PATH", tools.path().toUtf8() + ':' + oldPath);
        QFile tool(tools.filePath("update-desktop-database"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/asked\"\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qputenv("PATH", oldPath);
    }

    QStringList asked(int least) const {
        QStringList lines;
        const QDeadlineTimer deadline(30000);
        while (lines.size() < least && !deadline.hasExpired()) {
            QThread::msleep(20);
            QFile file(tools.filePath("asked"));
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        }
        return lines;
    }
    static QString installed() {
        QFile file(DesktopEntry::entryPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(DesktopEntryTest, InstalledWithTheProgramsPathAndKeptCurrentWhenItMoves) {
    EXPECT_EQ(QFileInfo(DesktopEntry::entryPath()).path(), data.filePath("applications"));
    ASSERT_EQ(DesktopEntry::install("/opt/Lumera 1/lumera"), DesktopEntry::Installed::written);
    const QString text = installed();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" %U\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" lumera://selection\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" lumera://resume"));
    EXPECT_TRUE(text.contains("\nName=Read Selection\n")) << "the actions keep their names";
    EXPECT_EQ(asked(1), QStringList{data.filePath("applications")});

    EXPECT_EQ(DesktopEntry::install("/opt/Lumera 1/lumera"), DesktopEntry::Installed::unchanged);
    ASSERT_EQ(DesktopEntry::install("/home/reader/bin/lumera"), DesktopEntry::Installed::written);
    EXPECT_TRUE(installed().contains("\nExec=\"/home/reader/bin/lumera\" %U\n"));
    EXPECT_EQ(asked(2).size(), 2) << "the database is read again only when the entry changed";
}

TEST_F(DesktopEntryTest, DeclaresTheSchemeAndExactlyTheTypesTheProgramOpens) {
    ASSERT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::written);
    const QStringList lines = installed().split(u'\n');
    const auto declared = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("MimeType="); });
    ASSERT_NE(declared, lines.end());
    QStringList types = declared->mid(9).split(u';', Qt::SkipEmptyParts);
    EXPECT_TRUE(types.removeAll("x-scheme-handler/lumera") == 1);
    // The importer's file endings; every one of them is declared, and nothing else is.
    const QStringList opened{"md", "markdown", "txt", "pdf", "docx"};
    QMimeDatabase mime;
    for (const QString& ending : opened) {
        const QMimeType type = mime.mimeTypeForFile("file." + ending, QMimeDatabase::MatchExtension);
        EXPECT_TRUE(types.contains(type.name())) << qPrintable(ending) << " is " << qPrintable(type.name());
    }
    for (const QString& name : types) {
        const QStringList suffixes = mime.mimeTypeForName(name).suffixes();
        EXPECT_TRUE(std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return opened.contains(s); }))
            << qPrintable(name) << " is declared but never opened";
    }
}

TEST_F(DesktopEntryTest, AFolderThatCannotBeWrittenFailsAndRunsNothing) {
    QFile blocker(data.filePath("applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::failed);
    EXPECT_FALSE(QFile::exists(tools.filePath("asked")));
}

} // namespace
