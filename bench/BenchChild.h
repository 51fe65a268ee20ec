#pragma once

// A benchmark that runs its measured work in a child process of its own reads what the child
// reports, line by line, with the time each line arrived.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumera::bench {

// Starts `program` with `arguments` and hands each line it prints to `line`, with the
// milliseconds since the start, until it ends; after `limitMs` it is killed.
inline void readChildLines(QProcess& process, const QString& program, const QStringList& arguments, int limitMs,
                           const std::function<void(const QByteArray& line, double ms)>& line) {
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray pending;
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(20);
        const double now = double(timer.nsecsElapsed()) / 1e6;
        pending += process.readAll();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            line(pending.left(end), now);
            pending.remove(0, end + 1);
        }
        if (timer.elapsed() > limitMs) {
            process.kill();
            break;
        }
    }
    process.waitForFinished();
}

// The PDF viewer a reader would use instead, where one is installed: the peer of the
// benchmarks that open a PDF or start a window.
inline std::optional<QString> installedPdfViewer() {
    for (const char* name : {"evince", "zathura", "mupdf"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return QString::fromLatin1(name);
    return std::nullopt;
}

// A private home for each start of a program, so that none finds what an earlier run left;
// its settings say the first run's setup is done.
inline QProcessEnvironment freshHome(const QString& home) {
    QDir().mkpath(home + QStringLiteral("/.config/Lumera"));
    QFile conf(home + QStringLiteral("/.config/Lumera/Lumera.conf"));
    if (conf.open(QIODevice::WriteOnly)) conf.write("[General]\nsetupShown=true\nsetupDone=true\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile(home + QStringLiteral("/runtime")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner);
    return environment;
}

} // namespace lumera::bench
