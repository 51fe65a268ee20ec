/*
 * Finds installed copies of an outside program and prepares the surroundings it runs in. A lookup
 * flows from find through loginShellPaths and shellPaths to a list of paths, which sorted filters,
 * asks for their versions and orders. Failed runs and cancellation shorten that list instead of
 * raising an error, whereas workingDirectory throws when it cannot give a folder that belongs to
 * this user alone. No results are kept between calls, so a new lookup starts the programs again.
 */
#include "Quiz/CLIInstall.h"

#include "Platform/AppSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {

namespace {

constexpr const char* fallbackPath = "/usr/bin:/bin:/usr/sbin:/sbin";
constexpr mode_t privateMode = 0700;

Subprocess::Environment processEnvironment() {
    Subprocess::Environment result;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    for (const QString& name : system.keys())
        result[name] = system.value(name);
    return result;
}

bool isExecutableFile(const QString& path) {
    struct stat info {};
    QByteArray local = path.toLocal8Bit();
    // stat follows links, so a link to a program passes, while a folder with its execute bit set
    // is stopped by the regular-file test.
    return ::stat(local.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(local.constData(), X_OK) == 0;
}

QString resolved(const QString& path) {
    // The canonical path is empty when the file cannot be resolved; the path itself then serves as
    // the key for the duplicate check in sorted.
    QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// Newer first; equal numbers keep their order through the stable sort.
bool newer(const CLIInstall& a, const CLIInstall& b) {
    // The ranges are swapped to put the larger version first. Numbers are compared, not text, so
    // 2.1.10 precedes 2.1.9; when one version is the beginning of the other, the longer one wins,
    // so 2.1.0 precedes 2.1.
    const std::vector<qint64> first = a.numbers(), second = b.numbers();
    return std::lexicographical_compare(second.begin(), second.end(), first.begin(), first.end());
}

[[noreturn]] void notPrivate(const QString& folder) {
    throw Error(
        QStringLiteral("The folder %1 is not private to this user, so no program is run in it.")
            .arg(folder)
            .toStdString());
}

} // namespace

std::vector<qint64> CLIInstall::numbers() const {
    std::vector<qint64> result;
    for (const QString& piece : version.split('.', Qt::SkipEmptyParts)) {
        bool whole = false;
        qint64 number = piece.toLongLong(&whole);
        if (whole) result.push_back(number);
    }
    return result;
}

QString CLIInstall::displayPath(const QString& path, const QString& home) {
    // The added slash keeps sibling folders out: with home /home/ann, /home/anna/x stays as it is
    // and /home/ann/x becomes ~/x.
    if (!home.isEmpty() && path.startsWith(home + '/')) return '~' + path.mid(home.size());
    return path;
}

bool CLIInstall::isKnownProgram(const QString& name) {
    return name == QLatin1String("claude") || name == QLatin1String("codex");
}

std::vector<CLIInstall> CLIInstall::find(const QString& name, const QStringList& known,
                                         const CancelToken& cancel) {
    // The shell's paths go first because sorted keeps the first path it meets for a file and
    // leaves equal versions in this order.
    return sorted(loginShellPaths(name, cancel) + known, cancel);
}

QString CLIInstall::loginShell() {
    QString shell = qEnvironmentVariable("SHELL");
    if (!shell.isEmpty()) return shell;
    if (const passwd* account = ::getpwuid(::getuid());
        account && account->pw_shell && *account->pw_shell)
        return QString::fromLocal8Bit(account->pw_shell);
    return QStringLiteral("/bin/sh");
}

QStringList CLIInstall::loginShellPaths(const QString& name, const CancelToken& cancel) {
    // The name is pasted into a shell command below, so this test has to stay ahead of the run.
    if (!isKnownProgram(name) || cancel.isCancelled()) return {};
    try {
        Subprocess::Output output = Subprocess::run(
            loginShell(), {QStringLiteral("-lc"), QStringLiteral("which -a ") + name}, std::nullopt,
            std::nullopt, {}, lookupTimeout, cancel);
        return shellPaths(output.standardOutput);
    } catch (const std::exception&) {
        return {};
    }
}

QStringList CLIInstall::shellPaths(const QByteArray& output) {
    QStringList paths;
    // Login scripts can print text of their own, and the lookup may report a missing program in
    // words, so only lines that hold an absolute path are kept.
    for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        QString trimmed = line;
        while (!trimmed.isEmpty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
            trimmed.remove(0, 1);
        while (!trimmed.isEmpty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
            trimmed.chop(1);
        if (trimmed.startsWith('/')) paths.append(trimmed);
    }
    return paths;
}

std::vector<CLIInstall> CLIInstall::sorted(const QStringList& candidates,
                                           const CancelToken& cancel) {
    std::set<QString> seen;
    std::vector<CLIInstall> result;
    for (const QString& candidate : candidates) {
        if (!isExecutableFile(candidate)) continue;
        // Marked before the version is asked, so a later name of the same file is skipped
        // even when this one reports none.
        if (!seen.insert(resolved(candidate)).second) continue;
        // A copy without a version is left out. After a cancel versionOf answers nothing at once,
        // so the loop runs out quickly and the copies already found are still returned.
        if (std::optional<QString> word = versionOf(candidate, cancel))
            result.push_back({candidate, *word});
    }
    std::stable_sort(result.begin(), result.end(), newer);
    return result;
}

std::optional<QString> CLIInstall::versionOf(const QString& program, const CancelToken& cancel) {
    if (cancel.isCancelled()) return std::nullopt;
    try {
        Subprocess::Output output =
            Subprocess::run(program, {QStringLiteral("--version")}, environment(program),
                            std::nullopt, {}, lookupTimeout, cancel);
        if (output.status != 0) return std::nullopt;
        return versionWord(output.standardOutput);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QString> CLIInstall::versionWord(const QByteArray& output) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Empty parts are skipped, so front() has a character to read. In "codex-cli 0.20.0" the first
    // word fails on its letter and 0.20.0 is returned; "v1.2" would not count.
    for (const QString& word : QString::fromUtf8(output).split(space, Qt::SkipEmptyParts))
        if (word.front().isDigit() && word.contains('.')) return word;
    return std::nullopt;
}

QString CLIInstall::homeFolder() {
    return QDir::homePath();
}

Subprocess::Environment CLIInstall::environment(const QString& program) {
    return environment(program, processEnvironment(), homeFolder());
}

Subprocess::Environment CLIInstall::environment(const QString& program,
                                                Subprocess::Environment inherited,
                                                const QString& home) {
    inherited.erase(QStringLiteral("ANTHROPIC_API_KEY"));
    inherited.erase(QStringLiteral("ANTHROPIC_AUTH_TOKEN"));
    QString path = inherited[QStringLiteral("PATH")];
    // Covers a missing and an empty PATH alike. Joining an empty text would leave an empty last
    // entry, which Unix search rules read as the current folder.
    if (path.isEmpty()) path = QLatin1String(fallbackPath);
    // Earlier entries win: the program's own folder leads, so helpers installed beside it are
    // found before others of the same name, and the inherited path comes last.
    QStringList entries{QFileInfo(program).path(), home + QStringLiteral("/.local/bin"),
                        QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                        path};
    inherited[QStringLiteral("PATH")] = entries.join(':');
    return inherited;
}

QString CLIInstall::workingDirectory(const QString& name) {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    // The tests run left to right, so lstat fills info before its fields are read. lstat does not
    // follow a link, so a linked folder fails, and mode 0755 fails because 0755 & 077 is 055.
    bool usable = runtime.startsWith('/') &&
                  ::lstat(runtime.toLocal8Bit().constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
                  info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
    return workingDirectory(name, usable ? runtime : AppSupport::directory());
}

QString CLIInstall::workingDirectory(const QString& name, const QString& base) {
    QString folder = base + QStringLiteral("/Lumera-") + name;
    QByteArray local = folder.toLocal8Bit();
    QDir().mkpath(base);
    // An existing folder is no failure yet, since the checks below decide about it. If base could
    // not be made, mkdir fails here and the call ends with an error.
    if (::mkdir(local.constData(), privateMode) != 0 && errno != EEXIST) notPrivate(folder);
    // Whatever stood there before must be our own folder, not a link someone else made.
    struct stat info {};
    if (::lstat(local.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
        notPrivate(folder);
    // Done only after the owner check, because chmod follows links and would change whatever a
    // link points to. The mask includes the set-id and sticky bits, so 02700 is also brought back
    // to 0700, as is a mode narrowed by the umask.
    if ((info.st_mode & 07777) != privateMode && ::chmod(local.constData(), privateMode) != 0)
        notPrivate(folder);
    return folder;
}

} // namespace lumera
