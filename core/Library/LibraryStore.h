#pragma once

#include "Library/Search/ReadBefore.h"
#include "Library/Store/ImageAssets.h"
#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/LibraryStoreError.h"
#include "Platform/PendingWork.h"
#include "Platform/SerialQueue.h"

#include <QFuture>
#include <QThread>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace lumera {

// The library's single entry point. Opens its file on first use and runs every database
// operation on one serial queue, whichever thread calls, so the connection is only ever
// touched there. Other parts of the core add operations in their own files, each running
// its body through withDatabase.
class LibraryStore {
public:
    static constexpr const char* queueLabel = "com.orvanek.lumera.library";
    static constexpr const char* fileName = "library.sqlite";

    explicit LibraryStore(QString databasePath, Clock now = systemClock());
    static std::unique_ptr<LibraryStore> inDirectory(const QString& directory,
                                                     Clock now = systemClock());
    // "library.sqlite" in the support folder; a refused override stops the program there.
    static QString defaultDatabasePath();
    ~LibraryStore();

    const QString& databasePath() const { return databasePath_; }
    LibraryBackups backups() const { return LibraryBackups(databasePath_, now_); }

    // Opens and migrates now, so that a failure shows early.
    void open();

    std::vector<LibrarySummary> summaries();
    std::optional<LibrarySummary> summary(const QUuid& id);
    std::optional<LibraryEntry> loadEntry(const QUuid& id);
    std::optional<LibraryEntry> entry(const QString& blocksHash);
    std::optional<QUuid> documentID(const QString& blocksHash);
    // Files a new document in `project` (or the fallback project) when it is in none yet.
    // `blocksHash`, when the caller has it, is the document's own: a long book's takes tens
    // of milliseconds to make again.
    void save(const LibraryEntry& entry, const std::optional<QUuid>& project = std::nullopt,
              std::optional<QString> blocksHash = std::nullopt);
    // Removes the document, then its picture folder once the rows are gone.
    void deleteDocument(const QUuid& id);
    std::vector<QUuid> search(const QString& text, std::optional<int> limit = std::nullopt);

    PassageIndexProgress backfillPassages(int limit);
    PassageIndexProgress passageProgress();

    void noteOpened(const QUuid& id, Date at);
    void record(const QUuid& id, const ReadProgress& progress,
                const std::vector<TokenRange>& sections);
    void markRead(const QUuid& id, const std::optional<TokenRange>& section,
                  const std::vector<TokenRange>& sections, Date at);
    void clearRead(const QUuid& id);
    std::vector<SectionRead> sectionReads(const QUuid& id);
    // Forgets the whole passage index so that later back-fills rebuild it.
    void resetPassages();

    // Passage search (LibraryStoreSearch.cpp). The question is parsed on the caller's thread;
    // none when it leaves nothing to search. While the result is a miss, looser forms of the
    // query are tried in order, and a better one replaces it.
    std::optional<PassageResult> searchPassages(const QString& question, PassageSearch::Scope scope,
                                                int limit, Date now, const Calendar& calendar);
    std::vector<PassageHit> passages(const QUuid& document, int block, int reach);

    // Read before (LibraryStoreReadBefore.cpp): for each sentence, at most one passage of
    // another document that says much the same and whose block the reader has read. Any
    // failing store step ends the call with its error.
    std::vector<ReadBefore> readBefore(const std::vector<ReadBefore::Sentence>& sentences,
                                       const Document& open,
                                       const Calendar& calendar = Calendar::current());

    // Written pages (LibraryStoreWrittenPages.cpp).
    std::vector<QUuid> pages(const QString& writtenFrom);
    bool isReliedOn(const QUuid& document);

    // Projects, folders, pages and linked folders (LibraryStoreProjects.cpp); each forwards
    // to the database operation of the same name. Failures are ProjectError or
    // LibraryStoreError.
    std::vector<Project> projects();
    Project createProject(const QString& name, std::int64_t dot, Date at);
    void renameProject(const QUuid& id, const QString& name);
    // Then sweeps the pictures of documents that are gone.
    void deleteProject(const QUuid& id, const std::optional<QUuid>& movingTo);
    void moveDocument(const QUuid& document, const QUuid& project,
                      const std::optional<QUuid>& folder);
    ProjectFolder createFolder(const QString& name, const QUuid& project,
                               const std::optional<QUuid>& parent, Date at);
    void renameFolder(const QUuid& id, const QString& name);
    void deleteFolder(const QUuid& id);
    void moveFolder(const QUuid& id, const QUuid& project, const std::optional<QUuid>& parent);
    ProjectPage addPage(const QUuid& document, const QUuid& project,
                        const std::optional<QUuid>& parent, Date at);
    void movePage(const QUuid& page, const std::optional<QUuid>& parent);
    ProjectSource addFolder(const FolderSource& folder, const QUuid& project, Date at);
    void updateFolder(const QUuid& source, const FolderSource& folder);
    void moveFolder(const QString& from, const QString& to);
    void removeSource(const QUuid& source);

    // Highlights (LibraryStoreProjects.cpp).
    HighlightOutcome highlight(const Highlight& highlight);
    std::vector<Highlight> highlights(const std::optional<QUuid>& document = std::nullopt);
    std::optional<Highlight> highlight(const QUuid& id);
    std::optional<Highlight> reword(const QUuid& id, const QString& text, Date at);
    std::optional<Highlight> setWhy(const QUuid& id, const std::optional<QString>& why);
    void removeHighlight(const QUuid& id);
    void forgetHighlights(const QUuid& document);
    // After a block edit: the document's stored anchors moved to its new plan.
    void settleAnchors(const QUuid& document, const ReadingPlan& plan);

    // The bulk-import queue (LibraryStoreImports.cpp). Paths are standardized first; either
    // every new one is queued or none.
    int enqueueImports(const std::vector<QString>& files, Date at);
    std::optional<ImportItem> nextImport();
    void beginImport(std::int64_t id);
    void finishImport(const ImportItem& item);
    void failImportsInHand(const QString& detail);
    void releaseImports();
    std::vector<ImportItem> importItems();
    void setImportsStopped(bool stopped);
    void clearImports();
    std::vector<ImportItem> clearImportsHolding(const std::vector<std::int64_t>& only);

    // A memo from document id to the stored document's source (LibraryStoreSources.cpp):
    // asks the store at most once per id; a failure or an absence answers none. The function
    // keeps its table without a lock, so one task at a time uses it.
    std::function<std::optional<Source>(const QUuid&)> sourceLookup();

    // Forgetting (LibraryStoreForget.cpp): the library first, its rows deleted and the file
    // purged; then the pictures of documents that are gone; then every dated copy. A failure
    // of the library's step is thrown and leaves the copies alone.
    ForgetReport forget(const MemoryForget::Scope& scope);
    ForgetReport forgetIdea(const QUuid& id);
    ForgetReport forgetDocument(const QUuid& id);
    ForgetReport forgetSource(const QString& location, const std::vector<QUuid>& rows);
    // Forgets, one by one, every highlight whose document has left the library.
    ForgetReport forgetRemovedDocumentsIdeas();
    // Empties the library and removes every dated copy and the "Runs" and "Assets" folders.
    void forgetAll();
    void sweepLeftovers();
    // Does again every forget whose note outlived its process, the library first.
    void finishForgetting();

    LibraryBackup backUp();
    // Drops the connection and any sticky migration failure, then puts the copy in place.
    void restore(const LibraryBackup& backup);
    // Finishes forgets cut short, sweeps leftovers and prunes old copies, then the pictures
    // of documents that are gone, then gives the file's free pages back; never fails.
    void tidyBackups();

    // The pictures of documents, in "Assets" beside the database.
    ImageAssets assets() const;
    // Removes the picture folders of documents no longer in the library; never fails.
    void sweepAssets();

    // Runs `work` with the store on the store's pool (WaitingPool::forStore) at `priority`;
    // the caller awaits the future instead of holding its thread. The work is not cancelled
    // with its caller, and the store's destructor waits for it.
    template <class F>
    auto off(QThread::Priority priority, F work)
        -> QFuture<std::invoke_result_t<F&, LibraryStore&>>;

    // The core of every queued operation: runs `body` with the open database on the queue.
    template <class F> auto withDatabase(F&& body) -> std::invoke_result_t<F&, LibraryDatabase&> {
        return queue_.sync(
            [&]() -> std::invoke_result_t<F&, LibraryDatabase&> { return body(openedDatabase()); });
    }

private:
    LibraryDatabase& openedDatabase();
    // Queues the steps that drop deleted text from the full-text indexes, one after another.
    void mergeDeletedTextLater();
    // Queues the write-ahead log's checkpoint as a step of its own.
    void checkpointLater();
    // The same for a forget, which then purges the file; the future ends when all have run,
    // or with the failure that stopped them (the merge stays recorded in the file).
    std::future<void> purgeForgottenLater();
    void stepForgottenMerge(std::shared_ptr<std::promise<void>> done);

    QString databasePath_;
    Clock now_;
    std::unique_ptr<LibraryDatabase> database_; // touched on the queue only
    std::exception_ptr migrationFailure_;       // sticks until a restore
    std::mutex backupsLock_;                    // taken after the queue, never while waiting for it
    PendingWork offWork_;                       // work of `off` not yet finished
    std::int64_t summaryReads_ = 0;             // rows read so far, on the queue only
    // Last: it stops before the state above goes. Its upkeep (merging deleted text) waits
    // for callers to pause a quarter second; a reader's run of deletes asks for a few hundred
    // operations, and a stream that long lets one step through.
    SerialQueue queue_{queueLabel, {std::chrono::milliseconds(250), 256}};
};

} // namespace lumera

#include "Library/LibraryStoreOff.h"
