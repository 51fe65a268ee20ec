/*
 * Installs the desktop entry into scratch folders and reads back what that left on disk. The
 * fixture points the data and config variables at temporary folders and puts its own script first
 * on PATH; the script notes each run in a file that the tests count. Those lines pile up through a
 * test, so a count given to asked is the total since the test began. The edits to the defaults
 * text are also checked alone, string to string.
 */
#include "platform/DesktopEntry.h"

#include <QDateTime>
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

// Scratch data and config folders and a stand-in for the desktop database's tool that writes
// down the folder it was asked to read, first on PATH.
class DesktopEntryTest : public ::testing::Test {
protected:
    QTemporaryDir data;
    QTemporaryDir config;
    QTemporaryDir tools;
    // Read while the fixture is built, before SetUp changes PATH, so TearDown can put it back for
    // later tests.
    QByteArray oldPath = qgetenv("PATH");

    void SetUp() override {
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // The scratch folder comes before the old PATH, so its script is found ahead of an
        // installed tool; the rest stays because the script itself needs dirname.
        qputenv("PATH", tools.path().toUtf8() + ':' + oldPath);
        QFile tool(tools.filePath("update-desktop-database"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        // Appends its first argument as one line to asked beside the script: two runs leave two
        // lines.
        tool.write("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/asked\"\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("PATH", oldPath);
    }

    // Polls until the script has left at least this many lines or 30 seconds pass, so a run still
    // under way when install returns is counted too. At the deadline it hands back what it has,
    // and a missing run shows as a short list in the caller's check.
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
    // A file that cannot be opened reads as empty text, so a missing entry fails the caller's
    // check on its content.
    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString installed() { return read(DesktopEntry::entryPath()); }
    QString defaults() const { return read(config.filePath("mimeapps.list")); }
    void writeDefaults(const QByteArray& text) const {
        QFile file(config.filePath("mimeapps.list"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

TEST_F(DesktopEntryTest, InstalledWithTheProgramsPathAndKeptCurrentWhenItMoves) {
    EXPECT_EQ(QFileInfo(DesktopEntry::entryPath()).path(), data.filePath("applications"));
    // The space in the path is what calls for quotes in the Exec lines; the path without one,
    // further down, is written bare.
    ASSERT_EQ(DesktopEntry::install("/opt/Lumera 1/lumera"), DesktopEntry::Installed::written);
    const QString text = installed();
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" %U\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" lumera://selection\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Lumera 1/lumera\" lumera://resume"));
    EXPECT_TRUE(text.contains("\nName=Read Selection\n")) << "the actions keep their names";
    EXPECT_EQ(asked(1), QStringList{data.filePath("applications")});

    EXPECT_EQ(DesktopEntry::install("/opt/Lumera 1/lumera"), DesktopEntry::Installed::unchanged);
    ASSERT_EQ(DesktopEntry::install("/home/reader/bin/lumera"), DesktopEntry::Installed::written);
    // The plainer desktops' tools take the first word of the line as the program, quotes and all.
    EXPECT_TRUE(installed().contains("\nExec=/home/reader/bin/lumera %U\n")) << "a plain path stands bare";
    // Three installs but two lines: the unchanged one in the middle did not run the tool.
    EXPECT_EQ(asked(2).size(), 2) << "the database is read again only when the entry changed";
}

TEST_F(DesktopEntryTest, DeclaresTheSchemeAndExactlyTheTypesTheProgramOpens) {
    ASSERT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::written);
    const QStringList lines = installed().split(u'\n');
    const auto declared = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("MimeType="); });
    ASSERT_NE(declared, lines.end());
    QStringList types = declared->mid(9).split(u';', Qt::SkipEmptyParts);
    // The scheme is listed once and is taken out here, since the loop below would find no file
    // ending for it.
    EXPECT_TRUE(types.removeAll("x-scheme-handler/lumera") == 1);
    // The importer's file endings; every one of them is declared, and nothing else is.
    const QStringList opened{"md", "markdown", "txt", "pdf", "docx"};
    QMimeDatabase mime;
    for (const QString& ending : opened) {
        // Matching by ending goes by the name alone, so no such file has to exist.
        const QMimeType type = mime.mimeTypeForFile("file." + ending, QMimeDatabase::MatchExtension);
        EXPECT_TRUE(types.contains(type.name())) << qPrintable(ending) << " is " << qPrintable(type.name());
    }
    // The other direction: a declared type passes when at least one of its endings is among the
    // five, so one known for html alone would fail.
    for (const QString& name : types) {
        const QStringList suffixes = mime.mimeTypeForName(name).suffixes();
        EXPECT_TRUE(std::any_of(suffixes.begin(), suffixes.end(), [&](const QString& s) { return opened.contains(s); }))
            << qPrintable(name) << " is declared but never opened";
    }
}

TEST(DesktopEntry, TheSchemesDefaultIsReadAndSetInTheDefaultsGroupAlone) {
    const QString entry = "com.orvanek.lumera.desktop";
    const QString other = "[Added Associations]\nx-scheme-handler/lumera=old.desktop;\n";
    // Each case gives the text before, the default read from it and the whole text after. A new
    // line goes right below the group's heading, and a group missing from a text is added at its
    // end after a blank line. With other.desktop;mine.desktop the first name is the one read,
    // spaces around the equals sign do not count, and the whole old line gives way.
    const struct {
        const char* what;
        QString defaults;
        QString named;
        QString written;
    } cases[] = {
        {"no file", "", "", "[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\n"},
        {"an association is no default", other, "",
         other + "\n[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\n"},
        {"other defaults kept", "[Default Applications]\ntext/html=firefox.desktop\n" + other, "",
         "[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\ntext/html=firefox.desktop\n" + other},
        {"another program replaced",
         "[Default Applications]\nx-scheme-handler/lumera = other.desktop;mine.desktop\ntext/html=a.desktop\n",
         "other.desktop",
         "[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\ntext/html=a.desktop\n"},
        {"a longer scheme is another key", "[Default Applications]\nx-scheme-handler/lumerax=x.desktop\n", "",
         "[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\nx-scheme-handler/lumerax=x.desktop\n"},
        {"ours", "[Default Applications]\nx-scheme-handler/lumera=" + entry + "\n", entry,
         "[Default Applications]\nx-scheme-handler/lumera=" + entry + ";\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DesktopEntry::schemeDefault(c.defaults), c.named) << c.what;
        const QString written = DesktopEntry::withSchemeDefault(c.defaults, entry);
        EXPECT_EQ(written, c.written) << c.what;
        // Reading the result back shows that the semicolon written after the name is no part of
        // it.
        EXPECT_EQ(DesktopEntry::schemeDefault(written), entry) << c.what;
    }
}

// The entry alone gives the desktop no handler for lumera:// links: every start makes it the
// default again when the reader's defaults no longer name it, even with the entry unchanged.
TEST_F(DesktopEntryTest, EveryStartRegistersTheEntryForTheSchemeUnlessItIsTheDefault) {
    writeDefaults("[Default Applications]\ntext/html=firefox.desktop\n");
    const QString entry = QFileInfo(DesktopEntry::entryPath()).fileName();
    ASSERT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::written);
    EXPECT_EQ(DesktopEntry::schemeDefault(defaults()), entry);
    EXPECT_TRUE(defaults().contains("\ntext/html=firefox.desktop\n")) << "the reader's other choices stay";
    EXPECT_EQ(asked(1).size(), 1);

    ASSERT_TRUE(QFile::remove(config.filePath("mimeapps.list")));
    // The result speaks of the entry file alone: it is unchanged here although the defaults are
    // written again.
    EXPECT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::unchanged);
    EXPECT_EQ(DesktopEntry::schemeDefault(defaults()), entry) << "registered again";
    EXPECT_EQ(asked(2).size(), 2) << "and the database read again";

    writeDefaults("[Default Applications]\nx-scheme-handler/lumera=other.desktop;\n");
    EXPECT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::unchanged);
    EXPECT_EQ(DesktopEntry::schemeDefault(defaults()), entry) << "taken back from another program";
    EXPECT_EQ(asked(3).size(), 3);
    const QDateTime written = QFileInfo(config.filePath("mimeapps.list")).lastModified();
    // Lets the clock move on, so that a rewrite would show as a later time.
    QThread::msleep(20);
    EXPECT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::unchanged);
    EXPECT_EQ(QFileInfo(config.filePath("mimeapps.list")).lastModified(), written)
        << "nothing is written while it is the default";
}

TEST_F(DesktopEntryTest, AFolderThatCannotBeWrittenFailsAndRunsNothing) {
    // A plain file where the applications folder belongs keeps that folder from being made,
    // whatever rights the user has.
    QFile blocker(data.filePath("applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(DesktopEntry::install("/usr/bin/lumera"), DesktopEntry::Installed::failed);
    EXPECT_FALSE(QFile::exists(tools.filePath("asked")));
}

} // namespace
