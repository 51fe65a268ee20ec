#include "Library/Store/LibraryDatabase.h"

#include "Library/Search/PassageHeldTerms.h"
#include "Library/Store/FullTextMerges.h"
#include "Library/Store/ImageAssets.h"
#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibrarySchema.h"
#include "Library/Store/LibrarySchemaSteps.h"
#include "Platform/FileDescriptor.h"
#include "Platform/FileManager.h"

#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>
#include <thread>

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

// The library is the reader's alone. A new library starts as an owner-only file, and SQLite
// gives its -wal and -shm files the mode of the file; what an older version made wider is
// narrowed.
void keepPrivate(const QString& path) {
    const QDir folder = QFileInfo(path).absoluteDir();
    FileManager::createFolder(folder.path(), FileManager::privateFolderMode);
    FileManager::narrow(folder.path(), FileManager::privateFolderMode);
    FileManager::narrowTree(folder.filePath(QString::fromLatin1(LibraryBackups::folderName)));
    FileManager::narrowTree(folder.filePath(QString::fromLatin1(ImageAssets::folderName)));
    FileManager::createPrivateFile(path);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        FileManager::narrow(path + QLatin1String(suffix), FileManager::privateFileMode);
}

// Two programs opening a new library at once meet where SQLite switches it to the write-ahead
// log; there it reports the file locked at once rather than calling the busy handler. The
// switch is tried again for a while, as a locked write would wait.
void settingUp(SQLiteDatabase& connection, const char* pragmas) {
    constexpr int busyCode = 5;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (auto pause = std::chrono::milliseconds(1);;
         pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        try {
            connection.execute(pragmas);
            return;
        } catch (const LibraryStoreError& error) {
            if ((error.sqliteCode() & 0xff) != busyCode ||
                std::chrono::steady_clock::now() > giveUp)
                throw;
        }
        std::this_thread::sleep_for(pause);
    }
}

// Every library this program leaves has its first page (a new one gets it under the folder's
// lock), so an empty file has lost its pages. SQLite would take it for a new library, and
// delete a log beside it as stale.
void refuseEmptyFile(const QString& path) {
    const QFileInfo file(path);
    if (file.exists() && file.size() == 0)
        throw LibraryStoreError::sqlite(SQLITE_NOTADB, QStringLiteral("the file is empty"));
}

// Before anything is written: a version this program cannot step from, or a version 0 that
// a file holding tables cannot have, since the first step sets 1 with its tables. Both are
// read in one statement, so one snapshot: another opener's first step may commit between
// two reads, and its tables would then meet the version from before them.
void refuseUnknownVersion(SQLiteDatabase& connection) {
    struct Found {
        int version;
        std::int64_t objects;
    };
    const auto found = connection.first<Found>(
        "SELECT (SELECT user_version FROM pragma_user_version), "
        "(SELECT count(*) FROM sqlite_master)",
        {}, [](const SQLiteDatabase::Row& row) {
            return std::optional(Found{int(row.integer(0)), row.integer(1)});
        });
    const int version = found ? found->version : 0;
    LibrarySchema::checkVersion(version, LibrarySchema::currentVersion);
    if (version == 0 && found && found->objects > 0)
        throw LibraryStoreError::sqlite(SQLITE_CORRUPT,
                                        QStringLiteral("schema version 0 in a file with tables"));
}

} // namespace

LibraryDatabase::MigrationFailed::MigrationFailed(std::exception_ptr error)
    : Error(describe(error).toStdString()), underlying(std::move(error)) {}

LibraryDatabase::LibraryDatabase(const QString& path, Clock now) : now_(std::move(now)) {
    {
        // A new library is an empty file until its first pragma, as a damaged one may be:
        // openers of one folder take turns until then, so none takes another's for damage.
        const QString folder = QFileInfo(path).absolutePath();
        FileManager::createFolder(folder, FileManager::privateFolderMode);
        const FileDescriptor turn = FileManager::lockFolder(folder);
        refuseEmptyFile(path);
        keepPrivate(path);
        connection_ = std::make_unique<SQLiteDatabase>(path);
        refuseUnknownVersion(*connection_);
        settingUp(*connection_, pragmas);
    }
    sqlite3_wal_hook(connection_->handle(), &LibraryDatabase::committed, this);
    connection_->execute(cachePragma);
    // The passage index is full-text: without the extension's API the library cannot be read.
    if (!addHeldTermsFunction(connection_->handle()))
        throw LibraryStoreError::sqlite(1, QStringLiteral("SQLite offers no full-text search"));
    LibraryBackups backups(path, now_);
    makeFullTextAgain();
    try {
        // A new library gets the steps' schema at once: walking their history took 30 ms,
        // most of it SQLite reading the whole schema again for each column a step drops.
        LibrarySchema::migrate(*connection_, &backups, LibrarySchema::migrations(now_),
                               LibrarySchemaSteps::current);
    } catch (...) {
        throw MigrationFailed(std::current_exception());
    }
    LibrarySchema::checkTables(*connection_);
    isMigrated_ = true;
    fillFullTextAgain();
    // A merge cut short may have had deletes made during it, whose text it does not take in.
    for (std::size_t index = 0; index < std::size(fullTextTables); ++index)
        mergeOwed_[index] = fullTextMergeUnderWay(*connection_, fullTextTables[index]);
}

LibraryDatabase::~LibraryDatabase() {
    // Whoever would take a deferred checkpoint may be going too; closing checkpoints anyway.
    checkpointDue_ = nullptr;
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

void LibraryDatabase::deferCheckpoints(std::function<void()> due) {
    checkpointDue_ = std::move(due);
}

void LibraryDatabase::checkpoint() {
    checkpointAsked_ = false;
    connection_->execute("PRAGMA wal_checkpoint(PASSIVE)");
}

int LibraryDatabase::committed(void* self, sqlite3* handle, const char* name, int frames) {
    auto& database = *static_cast<LibraryDatabase*>(self);
    if (frames < checkpointFrames) return SQLITE_OK;
    if (!database.checkpointDue_) {
        sqlite3_wal_checkpoint_v2(handle, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    if (database.checkpointAsked_) return SQLITE_OK;
    database.checkpointAsked_ = true;
    try {
        database.checkpointDue_();
    } catch (...) {
        // Asked again at the next commit.
        database.checkpointAsked_ = false;
    }
    return SQLITE_OK;
}

} // namespace lumera
