#include "Library/Store/LibraryDatabase.h"

#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibrarySchema.h"
#include "Platform/FileManager.h"

#include <QFileInfo>

namespace lumera {

namespace {

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("The library could not be migrated");
    }
}

} // namespace

LibraryDatabase::MigrationFailed::MigrationFailed(std::exception_ptr error)
    : Error(describe(error).toStdString()), underlying(std::move(error)) {}

LibraryDatabase::LibraryDatabase(const QString& path, Clock now) : now_(std::move(now)) {
    FileManager::createFolder(QFileInfo(path).absolutePath());
    connection_ = std::make_unique<SQLiteDatabase>(path);
    int version = connection_->userVersion();
    if (version > LibrarySchema::currentVersion)
        throw LibraryStoreError::newerSchema(version, LibrarySchema::currentVersion);
    connection_->execute(pragmas);
    connection_->execute(cachePragma);
    LibraryBackups backups(path, now_);
    try {
        LibrarySchema::migrate(*connection_, &backups, LibrarySchema::migrations(now_));
    } catch (...) {
        throw MigrationFailed(std::current_exception());
    }
    isMigrated_ = true;
}

LibraryDatabase::~LibraryDatabase() {
    if (!isMigrated_ || !connection_) return;
    try {
        // Deleted text left in the full-text indexes goes before the file is closed.
        while (mergeDeletedText()) {
        }
    } catch (const LibraryStoreError&) {
        // Begun merges are kept in the file; the next release takes them up again.
    }
    try {
        connection_->execute("PRAGMA optimize");
    } catch (const LibraryStoreError&) {
        // Only a hint to the query planner.
    }
}

} // namespace lumera
