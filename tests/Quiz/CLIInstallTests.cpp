/*
 * Checks how installed command-line tools are found, asked for their version, ranked and given a
 * place and an environment to run in. Candidate paths come from the login shell or a list of known
 * places. Sorting then runs each program, drops those that give no usable version and puts the
 * newest first. Small shell scripts in temporary folders stand in for the tools and for the login
 * shell, so the tests that swap SHELL change it for the whole process and put it back.
 */
#include "Quiz/CLIInstall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumera;

namespace {

// A small program that prints `version` for "--version" and exits with `status`.
QString writeProgram(const QString& path, const QString& body) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    // A newly created file has no execute permission, and the system would refuse to start it. The
    // file is closed before this because Linux will not run a program still open for writing.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString versionProgram(const QDir& folder, const QString& name, const QString& printed,
                       int status = 0) {
    // The script ignores its arguments and prints the same text however it is called. That text
    // sits inside single quotes, so it must not contain one.
    return writeProgram(folder.filePath(name),
                        QStringLiteral("echo '%1'; exit %2").arg(printed).arg(status));
}

mode_t modeOf(const QString& path) {
    // Zeroed first, so a failed lookup reads as mode 0 and does not match an expected 0700. The
    // lookup does not follow links, so a link would show its own mode.
    struct stat info {};
    ::lstat(path.toLocal8Bit().constData(), &info);
    // Drops the file type bits and keeps the permission bits, which lets the result be compared
    // with 0700 directly.
    return info.st_mode & 07777;
}

} // namespace

TEST(CLIInstall, VersionWordIsTheFirstDottedNumber) {
    struct Case {
        QByteArray output;
        std::optional<QString> version;
    } cases[] = {
        {"2.1.3 (Claude Code)\n", QStringLiteral("2.1.3")},
        {"codex-cli 0.46.0", QStringLiteral("0.46.0")},
        {"tool\tv1.2 12 3.4-beta", QStringLiteral("3.4-beta")},
        {"only a name", std::nullopt},
        {"42", std::nullopt},
        {"", std::nullopt},
    };
    // In the third case "v1.2" starts with a letter and "12" has no dot, so "3.4-beta" is the
    // first match, and it keeps its suffix.
    for (const Case& c : cases)
        EXPECT_EQ(CLIInstall::versionWord(c.output), c.version) << c.output.data();
}

TEST(CLIInstall, NumbersAndDisplayPaths) {
    // The version is split at its dots and a piece that is not a whole number is left out:
    // "3-beta" goes, which leaves 1, 2 and 4.
    EXPECT_EQ((CLIInstall{{}, QStringLiteral("1.2.3-beta.4")}.numbers()),
              (std::vector<qint64>{1, 2, 4}));
    EXPECT_EQ((CLIInstall{{}, QStringLiteral("2..1")}.numbers()), (std::vector<qint64>{2, 1}));
    const QString home = QStringLiteral("/h/reader");
    EXPECT_EQ(CLIInstall::displayPath(QStringLiteral("/h/reader/.local/bin/claude"), home),
              QStringLiteral("~/.local/bin/claude"));
    // "/h/readers" begins with the same letters as the home folder but is another folder, so the
    // match has to end at a slash.
    EXPECT_EQ(CLIInstall::displayPath(QStringLiteral("/h/readers/bin/claude"), home),
              QStringLiteral("/h/readers/bin/claude"));
    EXPECT_EQ(CLIInstall::displayPath(home, home), home);
}

TEST(CLIInstall, ShellLinesBecomePaths) {
    // Lines are trimmed, and those starting with a slash are taken as paths, which drops the
    // shell's "not found" message. The repeated path stays here, since merging is the work of
    // sorting.
    EXPECT_EQ(
        CLIInstall::shellPaths("  /opt/x/claude\t\nclaude not found\n\n/y/claude\n/y/claude\n"),
        (QStringList{QStringLiteral("/opt/x/claude"), QStringLiteral("/y/claude"),
                     QStringLiteral("/y/claude")}));
}

TEST(CLIInstall, SortedKeepsOneInstallPerFileNewestFirst) {
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    // Compared as text, 9.9.9 would come before 10.0.1. Compared by number, 10 is greater than 9
    // and wins.
    QString old = versionProgram(folder, QStringLiteral("old"), QStringLiteral("9.9.9"));
    QString newest = versionProgram(folder, QStringLiteral("newest"), QStringLiteral("10.0.1"));
    QString shortForm = versionProgram(folder, QStringLiteral("short"), QStringLiteral("2.1"));
    QString longForm = versionProgram(folder, QStringLiteral("long"), QStringLiteral("2.1.0"));
    QString twinA = versionProgram(folder, QStringLiteral("twinA"), QStringLiteral("2.0.14"));
    QString twinB = versionProgram(folder, QStringLiteral("twinB"), QStringLiteral("2.0.14"));
    // This one prints a good version but exits with 2, and the next exits well but prints no
    // dotted number. Neither may appear in the result.
    QString failing = versionProgram(folder, QStringLiteral("failing"), QStringLiteral("3.0"), 2);
    QString nameless = versionProgram(folder, QStringLiteral("nameless"), QStringLiteral("claude"));
    QString link = folder.filePath(QStringLiteral("link"));
    // The link and its target are one file. The link is given first below, so its path is the one
    // kept.
    ASSERT_TRUE(QFile::link(old, link));
    QString notExecutable = folder.filePath(QStringLiteral("plain"));
    // The copy has the same contents as a good program, so the missing execute permission alone
    // rules it out.
    QFile(old).copy(notExecutable);
    QFile(notExecutable).setPermissions(QFile::ReadOwner);

    // The order given differs from the order expected. 2.1 comes before 2.1.0 here and must end up
    // after it, because equal leading numbers leave the longer version ahead. The twins have equal
    // versions and keep the order they were given in.
    auto installs = CLIInstall::sorted({link, shortForm, twinA, old, failing, longForm, nameless,
                                        notExecutable, twinB, newest, folder.filePath("missing")});
    std::vector<CLIInstall> expected{
        {newest, QStringLiteral("10.0.1")},  {link, QStringLiteral("9.9.9")},
        {longForm, QStringLiteral("2.1.0")}, {shortForm, QStringLiteral("2.1")},
        {twinA, QStringLiteral("2.0.14")},   {twinB, QStringLiteral("2.0.14")}};
    EXPECT_EQ(installs, expected);
}

TEST(CLIInstall, EnvironmentDropsTheCredentialsAndLeadsThePathToTheInstallFolders) {
    // Two of these variables are to be removed by name. The third shows that others pass through,
    // even one whose name sounds secret.
    Subprocess::Environment inherited{{"ANTHROPIC_API_KEY", "k"},
                                      {"ANTHROPIC_AUTH_TOKEN", "t"},
                                      {"OTHER_SECRET", "stays"},
                                      {"PATH", "/usr/local/bin:/usr/bin"}};
    auto environment = CLIInstall::environment(QStringLiteral("/opt/tools/claude"), inherited,
                                               QStringLiteral("/h/reader"));
    EXPECT_FALSE(environment.contains(QStringLiteral("ANTHROPIC_API_KEY")));
    EXPECT_FALSE(environment.contains(QStringLiteral("ANTHROPIC_AUTH_TOKEN")));
    EXPECT_EQ(environment[QStringLiteral("OTHER_SECRET")], QStringLiteral("stays"));
    // The folder of the program itself leads, then come the usual install folders, then the
    // inherited path unchanged. "/usr/local/bin" therefore appears twice, which does not alter the
    // program found, as the first match wins.
    EXPECT_EQ(environment[QStringLiteral("PATH")],
              QStringLiteral("/opt/tools:/h/reader/.local/bin:/opt/homebrew/bin:/usr/local/bin:"
                             "/usr/local/bin:/usr/bin"));

    // With no inherited PATH, a basic set of system folders takes its place, so the tool can still
    // find common commands.
    auto withoutPath =
        CLIInstall::environment(QStringLiteral("/x/claude"), {}, QStringLiteral("/h"));
    EXPECT_TRUE(withoutPath[QStringLiteral("PATH")].endsWith(
        QStringLiteral(":/usr/bin:/bin:/usr/sbin:/sbin")));
}

TEST(CLIInstall, WorkingDirectoryIsPrivateOrRefused) {
    QTemporaryDir base;
    QString made = CLIInstall::workingDirectory(QStringLiteral("ClaudeCode"), base.path());
    EXPECT_EQ(made, base.filePath(QStringLiteral("Lumera-ClaudeCode")));
    // The folder is open to its owner alone, whatever the umask would otherwise have left.
    EXPECT_EQ(modeOf(made), 0700u);

    // One of ours left open to others is closed again.
    ::chmod(made.toLocal8Bit().constData(), 0755);
    EXPECT_EQ(CLIInstall::workingDirectory(QStringLiteral("ClaudeCode"), base.path()), made);
    EXPECT_EQ(modeOf(made), 0700u);

    // A link planted at the name is never followed.
    QTemporaryDir elsewhere;
    // The link leads to a real folder of the same user, so being a link is the reason for the
    // refusal.
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(QStringLiteral("Lumera-Agents"))));
    EXPECT_THROW(CLIInstall::workingDirectory(QStringLiteral("Agents"), base.path()), Error);
    QFile plain(base.filePath(QStringLiteral("Lumera-File")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    // A plain file in the folder's place is refused with an error too, rather than replaced.
    EXPECT_THROW(CLIInstall::workingDirectory(QStringLiteral("File"), base.path()), Error);
}

TEST(CLIInstall, LoginShellIsAskedOnlyAboutTheKnownNames) {
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    QString record = folder.filePath(QStringLiteral("arguments"));
    // This shell writes its arguments to the record, one to a line, then prints a padded path and
    // a line of noise. The record tells both that it ran and what it was asked.
    QString shell =
        writeProgram(folder.filePath(QStringLiteral("shell")),
                     QStringLiteral("printf '%s\\n' \"$@\" > '%1'\n"
                                    "printf '  /opt/x/claude\\t\\nno claude in here\\n'")
                         .arg(record));
    // The variable belongs to the whole process, so the old value is kept and put back for the
    // tests that follow.
    QByteArray saved = qgetenv("SHELL");
    qputenv("SHELL", shell.toLocal8Bit());
    EXPECT_EQ(CLIInstall::loginShellPaths(QStringLiteral("claude")),
              QStringList{QStringLiteral("/opt/x/claude")});
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    // The flags and the command arrive as two separate arguments: a login shell is started and
    // told to run one command line.
    EXPECT_EQ(recorded.readAll(), "-lc\nwhich -a claude\n");
    // With the record gone, finding it again in the loop would mean that the shell had been run.
    recorded.remove();

    // The first name carries shell syntax, while "node" is an ordinary word that is merely not
    // known. An absent record shows the name was turned down before a shell started, not that its
    // output was thrown away.
    for (const QString& name :
         {QStringLiteral("claude; rm -rf ~"), QStringLiteral("node"), QString()}) {
        EXPECT_TRUE(CLIInstall::loginShellPaths(name).isEmpty());
        EXPECT_FALSE(QFile::exists(record)) << name.toStdString();
    }
    qputenv("SHELL", "");
    EXPECT_FALSE(CLIInstall::loginShell().isEmpty());
    qputenv("SHELL", saved);
}

TEST(CLIInstall, FindTriesTheKnownPathsWhenTheShellFindsNothing) {
    QTemporaryDir temporary;
    QDir folder(temporary.path());
    // The shell's one line is not a path and its exit status reports failure, so the known paths
    // are what remains to try.
    QString shell = writeProgram(folder.filePath(QStringLiteral("shell")),
                                 QStringLiteral("echo 'claude not found'; exit 1"));
    QString known =
        versionProgram(folder, QStringLiteral("claude"), QStringLiteral("2.1.3 (Claude Code)"));
    QByteArray saved = qgetenv("SHELL");
    qputenv("SHELL", shell.toLocal8Bit());
    auto installs = CLIInstall::find(QStringLiteral("claude"), {folder.filePath("missing"), known});
    qputenv("SHELL", saved);
    // The missing path drops out, and the version is cut from "2.1.3 (Claude Code)" down to its
    // number.
    EXPECT_EQ(installs, (std::vector<CLIInstall>{{known, QStringLiteral("2.1.3")}}));
}
