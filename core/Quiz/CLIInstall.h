#pragma once

#include "Platform/CancelToken.h"
#include "Quiz/Subprocess.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumera {

// One installed copy of an outside command-line program (`claude`, `codex`): where it was
// found and the version it reports. Also the clean environment and private working folder
// every such program runs with.
struct CLIInstall {
    QString url;     // the executable's path as found, links not resolved
    QString version; // the version word, such as "2.1.3"

    // The version's dot-separated whole numbers: "1.2.3-beta.4" gives 1, 2, 4.
    std::vector<qint64> numbers() const;
    // The path with the home folder written "~".
    QString displayPath() const { return displayPath(url, homeFolder()); }
    static QString displayPath(const QString& path, const QString& home);

    friend bool operator==(const CLIInstall&, const CLIInstall&) = default;

    // The only names the login shell is ever asked about: the shell runs the reader's
    // login scripts, so no outside text may reach its command line.
    static bool isKnownProgram(const QString& name);

    // Installed copies of `name`, newest first: the login shell's paths, then `known`.
    static std::vector<CLIInstall> find(const QString& name, const QStringList& known,
                                        const CancelToken& cancel = CancelToken());
    // What `which -a NAME` in the reader's login shell prints; empty for any other name.
    static QStringList loginShellPaths(const QString& name,
                                       const CancelToken& cancel = CancelToken());
    // One install per distinct executable file that reports a version, newest first.
    static std::vector<CLIInstall> sorted(const QStringList& candidates,
                                          const CancelToken& cancel = CancelToken());
    static std::optional<QString> versionOf(const QString& program,
                                            const CancelToken& cancel = CancelToken());
    // The first word that starts with a digit and holds a ".".
    static std::optional<QString> versionWord(const QByteArray& output);
    static QStringList shellPaths(const QByteArray& output);
    // The shell from the environment, else the account's login shell, else /bin/sh.
    static QString loginShell();

    // This process's environment without the Anthropic credentials, with a search path that
    // reaches the usual install folders.
    static Subprocess::Environment environment(const QString& program);
    static Subprocess::Environment
    environment(const QString& program, Subprocess::Environment inherited, const QString& home);
    // A folder of this user's alone ("Lumera-" + name) to run programs in: under
    // $XDG_RUNTIME_DIR, or the support folder; made 0700 and checked for owner and mode.
    static QString workingDirectory(const QString& name);
    static QString workingDirectory(const QString& name, const QString& base);

    static QString homeFolder();
    static inline const Subprocess::Seconds lookupTimeout{10.0};
};

} // namespace lumera
