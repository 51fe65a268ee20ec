/*
 * Turns the stored program path into a model connection without blocking the caller on the file
 * checks. The settings are read on the calling thread; a worker then runs forProgram and
 * confirming on copied values, and the watcher hands the result to the callback.
 */
#include "reader/SavedConnection.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QtConcurrent>
#include <filesystem>
#include <unistd.h>

namespace lumera {

// A missing file or a failed lookup gives none rather than an exception, because the error code
// overload is used.
std::optional<ModelConnection> SavedConnection::forProgram(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path file(path.toStdString());
    // A directory, a device or a pipe is never run, whatever its mode says.
    if (!std::filesystem::is_regular_file(file, error) || error)
        return std::nullopt;
    if (::access(file.c_str(), X_OK) != 0)
        return std::nullopt;
    return ModelConnection::claudeCode(ClaudeCode{path});
}

std::optional<ModelConnection> SavedConnection::confirming(std::optional<ModelConnection> connection,
                                                           bool confirmed) {
    if (!connection || !confirmed)
        return connection;
    return connection->confirmingSecrets();
}

void SavedConnection::load(const ReaderSettings& settings, bool confirmed,
                           std::function<void(std::optional<ModelConnection>)> done) {
    const QString path = settings.claudeCodePath().value_or(QString());
    auto* watcher = new QFutureWatcher<std::optional<ModelConnection>>(QCoreApplication::instance());
    // Connected before setFuture, so a quick result can't finish unheard.
    QObject::connect(watcher, &QFutureWatcher<std::optional<ModelConnection>>::finished, watcher,
                     [watcher, done = std::move(done)] {
                         // Deletion waits for the event loop, so the result can still be read
                         // below.
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    watcher->setFuture(QtConcurrent::run([path, confirmed] {
        return confirming(forProgram(path), confirmed);
    }));
}

} // namespace lumera
