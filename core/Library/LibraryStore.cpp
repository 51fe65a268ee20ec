#include "Library/LibraryStore.h"

#include "Platform/AppSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace lumera {

namespace {

// SQLITE_CORRUPT and SQLITE_NOTADB, compared on the primary code.
constexpr int corruptCode = 11;
constexpr int notADatabaseCode = 26;

} // namespace

LibraryStore::LibraryStore(QString databasePath, Clock now)
    : databasePath_(std::move(databasePath)), now_(std::move(now)) {}

LibraryStore::~LibraryStore() {
    // Work sent to the thread pool still holds this store.
    offWork_.waitUntilIdle();
    // The connection closes on the queue, where it lived.
    queue_.sync([this] { database_.reset(); });
}

std::unique_ptr<LibraryStore> LibraryStore::inDirectory(const QString& directory, Clock now) {
    return std::make_unique<LibraryStore>(QDir(directory).filePath(QString::fromLatin1(fileName)),
                                          std::move(now));
}

QString LibraryStore::defaultDatabasePath() {
    return QDir(AppSupport::directory()).filePath(QString::fromLatin1(fileName));
}

LibraryDatabase& LibraryStore::openedDatabase() {
    if (database_) return *database_;
    if (migrationFailure_) std::rethrow_exception(migrationFailure_);
    try {
        database_ = std::make_unique<LibraryDatabase>(databasePath_, now_);
        database_->deferCheckpoints([this] { checkpointLater(); });
        // A merge of deleted text that a crash cut short is taken up again.
        mergeDeletedTextLater();
        return *database_;
    } catch (const LibraryDatabase::MigrationFailed& failure) {
        migrationFailure_ = failure.underlying;
        std::rethrow_exception(migrationFailure_);
    } catch (const LibraryStoreError& error) {
        int primary = error.sqliteCode() & 0xff;
        if (primary == corruptCode || primary == notADatabaseCode)
            throw LibraryStoreError::unreadableFile(backups().folder());
        throw;
    }
}

void LibraryStore::open() {
    withDatabase([](LibraryDatabase&) {});
}

std::vector<LibrarySummary> LibraryStore::summaries() {
    return withDatabase([this](LibraryDatabase& database) {
        std::vector<LibrarySummary> listed = database.summaries();
        const LibrarySummary::ReadStamp stamp{++summaryReads_};
        for (LibrarySummary& summary : listed)
            summary.readAt = stamp;
        return listed;
    });
}

std::optional<LibrarySummary> LibraryStore::summary(const QUuid& id) {
    return withDatabase([&](LibraryDatabase& database) {
        std::optional<LibrarySummary> read = database.summary(id);
        if (read) read->readAt = {++summaryReads_};
        return read;
    });
}

std::optional<LibraryEntry> LibraryStore::loadEntry(const QUuid& id) {
    return withDatabase([&](LibraryDatabase& database) { return database.entry(id); });
}

std::optional<LibraryEntry> LibraryStore::entry(const QString& blocksHash) {
    return withDatabase([&](LibraryDatabase& database) { return database.entry(blocksHash); });
}

std::optional<QUuid> LibraryStore::documentID(const QString& blocksHash) {
    return withDatabase([&](LibraryDatabase& database) { return database.documentID(blocksHash); });
}

void LibraryStore::save(const LibraryEntry& entry, const std::optional<QUuid>& project,
                        std::optional<QString> blocksHash) {
    withDatabase([&](LibraryDatabase& database) { database.save(entry, project, std::move(blocksHash)); });
}

void LibraryStore::deleteDocument(const QUuid& id) {
    withDatabase([&](LibraryDatabase& database) { database.deleteDocument(id); });
    mergeDeletedTextLater();
    assets().remove(id);
}

void LibraryStore::mergeDeletedTextLater() {
    // One bounded step at a time, run when callers pause: a reader deleting one document
    // after another waits for none of them, and a caller waits for one step at most.
    queue_.whenQuiet([this] {
        if (!database_) return;
        try {
            if (database_->mergeDeletedText()) mergeDeletedTextLater();
        } catch (const LibraryStoreError&) {
            // The merge stays recorded in the file: closing, or the next opening, goes on with it.
        }
    });
}

void LibraryStore::checkpointLater() {
    // Queued behind the work that filled the log, so that a delete or a merge step does not
    // also wait for the disk.
    queue_.async([this] {
        if (!database_) return;
        try {
            database_->checkpoint();
        } catch (const LibraryStoreError&) {
            // The next commit asks again.
        }
    });
}

std::future<void> LibraryStore::purgeForgottenLater() {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // On the queue itself the steps could never run while its caller waits: they run here.
    if (queue_.isCurrent()) {
        try {
            if (database_) {
                while (database_->mergeDeletedText()) {
                }
                database_->purgeForgotten();
            }
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
        return finished;
    }
    stepForgottenMerge(std::move(done));
    return finished;
}

void LibraryStore::stepForgottenMerge(std::shared_ptr<std::promise<void>> done) {
    // One bounded step a turn, as for deletes: callers queued meanwhile wait for one step only.
    // A forget's caller waits for the whole merge, so its steps are four times a delete's:
    // a quarter of the commits and of the seeks back into every segment, about a fifth less
    // processor time, while a step still lasts tens of milliseconds.
    constexpr int forgetStepPages = LibraryDatabase::mergeStepPages * 4;
    queue_.async([this, done] {
        try {
            if (database_ && database_->mergeDeletedText(forgetStepPages)) {
                stepForgottenMerge(done);
                return;
            }
            // A connection released meanwhile finished the merges as it closed.
            if (database_) database_->purgeForgotten();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
}

std::vector<QUuid> LibraryStore::search(const QString& text, std::optional<int> limit) {
    return withDatabase([&](LibraryDatabase& database) { return database.search(text, limit); });
}

PassageIndexProgress LibraryStore::backfillPassages(int limit) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.backfillPassages(limit); });
}

PassageIndexProgress LibraryStore::passageProgress() {
    return withDatabase([](LibraryDatabase& database) { return database.passageProgress(); });
}

void LibraryStore::noteOpened(const QUuid& id, Date at) {
    withDatabase([&](LibraryDatabase& database) { database.noteOpened(id, at); });
}

void LibraryStore::record(const QUuid& id, const ReadProgress& progress,
                          const std::vector<TokenRange>& sections) {
    withDatabase([&](LibraryDatabase& database) { database.record(id, progress, sections); });
}

void LibraryStore::markRead(const QUuid& id, const std::optional<TokenRange>& section,
                            const std::vector<TokenRange>& sections, Date at) {
    withDatabase([&](LibraryDatabase& database) { database.markRead(id, section, sections, at); });
}

void LibraryStore::clearRead(const QUuid& id) {
    withDatabase([&](LibraryDatabase& database) { database.clearRead(id); });
}

std::vector<SectionRead> LibraryStore::sectionReads(const QUuid& id) {
    return withDatabase([&](LibraryDatabase& database) { return database.sectionReads(id); });
}

void LibraryStore::resetPassages() {
    withDatabase([](LibraryDatabase& database) {
        SQLiteDatabase& connection = database.connection();
        connection.write([&] {
            connection.execute("DELETE FROM passages; UPDATE documents SET passages_state = 0; "
                               "UPDATE margin_threads SET passages_state = 0;");
        });
    });
}

LibraryBackup LibraryStore::backUp() {
    return withDatabase([this](LibraryDatabase& database) {
        // Deleted rows keep their words in the index until its merge ends, and a forget's merge
        // may still be going on in steps: nobody cleans a copy taken now, so it is finished
        // first.
        while (database.mergeDeletedText()) {
        }
        std::lock_guard lock(backupsLock_);
        SQLiteDatabase& connection = database.connection();
        return backups().copy(connection, connection.userVersion());
    });
}

void LibraryStore::restore(const LibraryBackup& backup) {
    queue_.sync([&] {
        database_.reset();
        migrationFailure_ = nullptr;
        std::lock_guard lock(backupsLock_);
        backups().restore(backup);
    });
}

void LibraryStore::tidyBackups() {
    finishForgetting();
    {
        std::lock_guard lock(backupsLock_);
        LibraryBackups copies = backups();
        copies.sweepLeftovers();
        copies.prune();
    }
    // The lock is released first: the sweep waits for the queue.
    sweepAssets();
    try {
        withDatabase([](LibraryDatabase& database) { database.giveBackFreePages(); });
    } catch (const Error&) {
        // Tidying never fails: the pages are given back by a later tidy.
    }
}

ImageAssets LibraryStore::assets() const {
    return ImageAssets(
        QFileInfo(databasePath_).absoluteDir().filePath(QLatin1String(ImageAssets::folderName)));
}

void LibraryStore::sweepAssets() {
    // No picture folder, no reading of every document id (100,000 of them, before the start's
    // first read of the list).
    const ImageAssets pictures = assets();
    if (!pictures.holdsDocumentFolders()) return;
    QSet<QUuid> keeping;
    try {
        withDatabase([&](LibraryDatabase& database) {
            for (const QUuid& id : database.connection().query<QUuid>(
                     "SELECT id FROM documents", {},
                     [](const SQLiteDatabase::Row& row) { return row.uuid(0); }))
                keeping.insert(id);
        });
    } catch (const Error&) {
        return; // without the list of documents nothing can be told apart
    }
    pictures.sweep(keeping);
}

} // namespace lumera
