#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/ImportItem.h"
#include "Library/Projects/Project.h"
#include "Library/Projects/ProjectError.h"
#include "Library/Search/PassageIndex.h"
#include "Library/Search/PassageResult.h"
#include "Library/Store/DocumentBody.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Store/MemoryForget.h"
#include "Library/Store/ReadRule.h"
#include "Library/Store/SQLiteDatabase.h"
#include "Model/Clock.h"
#include "Platform/Error.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lumera {

// The open, migrated library: one connection brought to the current schema when opened.
// Every SQL statement of the library is one of its methods. Used from the store's queue only.
class LibraryDatabase {
public:
    // Wraps whatever failed while migrating, so the store can tell it from a failed open.
    class MigrationFailed : public Error {
    public:
        explicit MigrationFailed(std::exception_ptr underlying);
        std::exception_ptr underlying;
    };

    // Makes the folder, opens the file, refuses a newer schema, sets the pragmas and migrates.
    explicit LibraryDatabase(const QString& path, Clock now = systemClock());
    // Runs "PRAGMA optimize" when the migration had finished.
    ~LibraryDatabase();
    LibraryDatabase(const LibraryDatabase&) = delete;
    LibraryDatabase& operator=(const LibraryDatabase&) = delete;

    SQLiteDatabase& connection() { return *connection_; }
    bool isMigrated() const { return isMigrated_; }
    const Clock& clock() const { return now_; }

    // Documents (DocumentStorage.cpp). A save writes the row, body, full-text row, passages,
    // reading record and placement in one transaction; a failed save writes nothing.
    // `blocksHash` and `counts`, when given, are the document's own. `alongside` writes,
    // inside the same transaction, what must stand or fall with the document.
    void save(const LibraryEntry& entry, const std::optional<QUuid>& project,
              std::optional<QString> blocksHash = std::nullopt,
              const std::function<void()>& alongside = {},
              std::optional<BlockCounts> counts = std::nullopt);
    // Deletes the document and all that belongs to it; an unknown id is no failure. Its words
    // leave the full-text indexes' stored segments at once when they are small, otherwise
    // through later steps of mergeDeletedText, at the latest when this object is released.
    void deleteDocument(const QUuid& id);
    // One step, of about `pages` pages written, of the merge that drops deleted text from the
    // full-text indexes, in a write transaction of its own; true when it did any work, so
    // that another step may have more to do.
    bool mergeDeletedText(int pages = mergeStepPages);
    // Commits leave the write-ahead log's checkpoint, which waits for the disk, to a step of
    // its own: once the log holds checkpointFrames frames, `due` is called on the committing
    // thread, once until checkpoint() runs. Without it a commit checkpoints there itself.
    void deferCheckpoints(std::function<void()> due);
    void checkpoint();
    static constexpr int checkpointFrames = 1000;
    // Deleting leaves free pages inside the file; once they are a quarter of it, the file is
    // rewritten without them. Whether it was.
    bool giveBackFreePages();
    static constexpr int mergeStepPages = 64;
    static constexpr const char* fullTextTables[] = {"documents_fts", "passages_fts"};
    // Throw LibraryStoreError::unreadableDocument when the stored body cannot be read.
    std::optional<LibraryEntry> entry(const QUuid& id);
    std::optional<LibraryEntry> entry(const QString& blocksHash);
    std::optional<QUuid> documentID(const QString& blocksHash);
    // Most recently opened (or created) first; no body is read.
    std::vector<LibrarySummary> summaries();
    std::optional<LibrarySummary> summary(const QUuid& id);
    // Ids of the documents whose title or text match, best first; the best `limit` of them
    // when one is given.
    std::vector<QUuid> search(const QString& text, std::optional<int> limit = std::nullopt);

    // The passage index (PassageIndex.cpp). writePassages runs inside the caller's write
    // transaction; backfillPassages opens one transaction per item and must not be nested.
    void writePassages(const Document& document, std::int64_t key);
    PassageIndexProgress backfillPassages(int limit);
    PassageIndexProgress passageProgress();

    // Passage search (PassageRanking.cpp; a document's passages by place, PassageHits.cpp). Each
    // runs in one read transaction.
    struct TermWeights {
        std::vector<double> weights; // one per term, then one per phrase
        std::vector<QString> absent; // items no passage holds, bare and lower-case
    };
    struct RankedPassages {
        std::vector<PassageHit> hits; // best first
        // Not worked out where the search was not run, nor for a query of one item that matched
        // nothing here: whether the library holds an item at all takes a count of its own,
        // which termWeights makes when asked.
        std::optional<std::vector<QString>> absent;
    };
    // The counts the weights come from, kept across the calls of one search that share a read
    // transaction: the widened forms of a query mostly ask for the same items again.
    struct TermCounts {
        std::optional<double> passages;
        QHash<QString, double> matching; // by FTS5 string
    };
    TermWeights termWeights(const PassageSearch::Query& query, TermCounts* counts = nullptr);
    RankedPassages passagesAndAbsent(const PassageSearch::Query& query, PassageSearch::Scope scope,
                                     int limit, TermCounts* counts = nullptr);
    // The candidate rows of passagesAndAbsent, best BM25 rank first, with their values, where
    // the search has a condition beside its match, or none (a match alone is ranked apart).
    struct Statement {
        std::string sql;
        std::vector<SQLiteDatabase::Value> values;
    };
    static Statement rankingStatement(const PassageSearch::Query& query, PassageSearch::Scope scope,
                                      int limit);
    // The document's own block passages within `reach` of `block`, nearest first.
    std::vector<PassageHit> passages(const QUuid& document, int block, int reach);

    // Written pages (WrittenPages.cpp). Every stored page whose source kind is research, in
    // no particular order; a body that cannot be read is skipped.
    std::vector<Document> researchPages();
    // The same in any database of the library's schema, such as a dated copy.
    static std::vector<Document> researchPages(SQLiteDatabase& database);
    // The ids of the written pages whose recorded path is exactly `writtenFrom`.
    std::vector<QUuid> pages(const QString& writtenFrom);
    // Whether a highlight touches the document or a written page cites it directly.
    bool isReliedOn(const QUuid& document);

    // Forgetting (Forgetting.cpp): the scope's rows deleted, then the file purged of them.
    void forget(const MemoryForget::Scope& scope);
    // The same in parts, so that the index merge can go on in steps between other work:
    // forgetRows deletes the rows and begins the merges that drop their words from the
    // full-text indexes; once mergeDeletedText has no step left, purgeForgotten empties the
    // log and gives back free pages.
    void forgetRows(const MemoryForget::Scope& scope);
    void purgeForgotten();
    // Empties the library's content tables, then purges.
    void forgetAll();

    // Files a document in the given project (or the fallback one) unless it is filed already.
    void place(std::int64_t documentKey, const std::optional<QUuid>& project, Date at);
    // The first project by creation, skipping `excluding`; makes "Reading" when there is none.
    static std::int64_t fallbackKey(SQLiteDatabase& database, std::optional<std::int64_t> excluding,
                                    const Clock& now);
    // Files every unplaced document and gives every highlight row a project (schema step 23).
    static void placeStrays(SQLiteDatabase& database, const Clock& now);

    // Projects (ProjectStore.cpp). Each writing operation is one "BEGIN IMMEDIATE"
    // transaction that leaves nothing behind when it fails; names are trimmed; unknown ids
    // raise ProjectError where the operation names them as its subject or target.
    std::vector<Project> projects();
    std::vector<ProjectSource> linkedFolders(std::int64_t project);
    Project createProject(const QString& name, std::int64_t dot, Date at);
    void renameProject(const QUuid& id, const QString& name);
    // Moves the project's documents and highlights to `movingTo` or the fallback project.
    void deleteProject(const QUuid& id, const std::optional<QUuid>& movingTo);
    void moveDocument(const QUuid& document, const QUuid& project,
                      const std::optional<QUuid>& folder);
    std::int64_t projectKey(const QUuid& id);
    std::int64_t documentKey(const QUuid& id);
    // None without a folder; the key of the folder's project otherwise.
    std::optional<std::int64_t> folderProject(const std::optional<QUuid>& folder);

    // Project folders (ProjectStoreFolders.cpp), nested at most ProjectFolder::deepest.
    ProjectFolder createFolder(const QString& name, const QUuid& project,
                               const std::optional<QUuid>& parent, Date at);
    void renameFolder(const QUuid& id, const QString& name);
    // Its subfolders and documents move up to its parent.
    void deleteFolder(const QUuid& id);
    // Carries the subtree, the documents filed in it and their highlights to `project`.
    void moveFolder(const QUuid& id, const QUuid& project, const std::optional<QUuid>& parent);
    QSet<QString> subtree(const QUuid& folder);
    std::int64_t folderHeight(const QUuid& folder);

    // Pages and linked folders (ProjectStorePages.cpp).
    ProjectPage addPage(const QUuid& document, const QUuid& project,
                        const std::optional<QUuid>& parent, Date at);
    void movePage(const QUuid& page, const std::optional<QUuid>& parent);
    ProjectSource addFolder(const FolderSource& folder, const QUuid& project, Date at);
    void updateFolder(const QUuid& source, const FolderSource& folder);
    // Rewrites the folder path of highlights from a linked folder that moved on disk.
    void moveFolder(const QString& from, const QString& to);
    void removeSource(const QUuid& source);
    // The folder id text of a valid parent page of `project`, none when it is in no folder.
    std::optional<QString> checkParent(const QUuid& parent, std::int64_t project);
    std::optional<ProjectPage> page(const QString& id);

    // Highlights (HighlightStore.cpp), newest first.
    HighlightOutcome highlight(const Highlight& highlight);
    std::vector<Highlight> highlights(const std::optional<QUuid>& document);
    std::optional<Highlight> highlight(const QUuid& id);
    std::optional<Highlight> reword(const QUuid& id, const QString& text, Date at);
    std::optional<Highlight> setWhy(const QUuid& id, const std::optional<QString>& why);
    void removeHighlight(const QUuid& id);
    void forgetHighlights(const QUuid& document);
    // Re-anchors the document's stored highlights in its new plan after a block edit, all
    // in one transaction; anchors that no longer settle stay as stored (AnchorSettling.cpp).
    void settleAnchors(const QUuid& document, const ReadingPlan& plan);

    // Reading records. An id that is not in the library is no error: nothing happens.
    void noteOpened(const QUuid& id, Date at);
    void record(const QUuid& id, const ReadProgress& progress,
                const std::vector<TokenRange>& sections);
    void markRead(const QUuid& id, const std::optional<TokenRange>& section,
                  const std::vector<TokenRange>& sections, Date at);
    void clearRead(const QUuid& id);
    std::vector<SectionRead> sectionReads(const QUuid& id);

    // The bulk-import queue (ImportQueue.cpp), in ascending id order. enqueueImports runs
    // inside the caller's write transaction; the other writes open their own.
    int enqueueImports(const std::vector<QString>& paths, Date at);
    // The oldest pending item. A pending row that is no import item is failed on the way.
    std::optional<ImportItem> nextImport();
    void finishImport(const ImportItem& item);
    // The same inside the caller's write transaction.
    void settleImport(const ImportItem& item);
    std::vector<ImportItem> importItems();
    void setImportsStopped(bool stopped);
    void clearImports();
    // Empties the queue only when it holds nothing but `only`, in one write, so a row queued
    // meanwhile is never lost; answers what the queue holds after.
    std::vector<ImportItem> clearImportsHolding(const std::vector<std::int64_t>& only);
    // Columns id, kind, location, state, detail, document_id, added_at; none for a row that
    // is no import item.
    static std::optional<ImportItem> importItem(const SQLiteDatabase::Row& row);

    static constexpr const char* pragmas = "PRAGMA journal_mode = WAL;\n"
                                           "PRAGMA synchronous = NORMAL;\n"
                                           "PRAGMA checkpoint_fullfsync = ON;\n"
                                           "PRAGMA foreign_keys = ON;\n"
                                           "PRAGMA secure_delete = ON;";
    // A page cache large enough to hold what a passage search reads of a library of some
    // thousands of documents (the default of 2 MiB rereads it from the file every time).
    static constexpr const char* cachePragma = "PRAGMA cache_size = -65536";
    // The cache while a document's body and index are written: a long book's index pages go
    // to the log as they fill rather than stand in memory beside the rest of the opening.
    static constexpr const char* writeCachePragma = "PRAGMA cache_size = -256";

private:
    std::optional<std::int64_t> key(const QUuid& id);
    std::vector<SectionRead> sectionReads(std::int64_t key);
    void write(const SectionRead& read, std::int64_t key);
    void update(std::int64_t key, const std::vector<TokenRange>& sections, Date at);

    static int committed(void* self, sqlite3* handle, const char* name, int frames);

    std::unique_ptr<SQLiteDatabase> connection_;
    // What every passage search counts whatever it asks, kept while the library is unchanged:
    // this connection has changed no row since, and no other connection has committed.
    struct SearchCounts {
        std::int64_t changes = -1;
        std::int64_t version = -1;
        std::optional<double> passages;
        std::optional<bool> anythingRead;
    };
    SearchCounts searchCounts_;
    SearchCounts& searchCounts();
    Clock now_;
    bool isMigrated_ = false;
    std::function<void()> checkpointDue_;
    bool checkpointAsked_ = false;

    // What this connection last wrote or read of one document, so that a save that changes
    // only the reading place can update one row.
    struct Known {
        std::int64_t revision = 0;
        QByteArray document; // DocumentBody::digest of the document
        int position = 0;
        bool finished = false;
        int wordsRead = 0;
        std::optional<BlockCounts> counts;
        // Words read at the entry's place, and the counts they came from.
        std::pair<int, std::optional<BlockCounts>> wordsReadAt(const LibraryEntry& entry) const;
    };
    struct StoredRow {
        std::int64_t key = 0;
        std::int64_t revision = 0;
    };
    // `wroteBody` tells whether more than the reading place was written.
    Known write(const LibraryEntry& entry, bool& wroteBody, std::optional<QString> blocksHash,
                std::optional<BlockCounts> counts);
    // The document's row, full-text row and passages; returns the row's key.
    std::int64_t writeDocument(const LibraryEntry& entry, const DocumentBody::Blocks& blocks,
                               int wordsRead, std::optional<std::int64_t> key);
    std::optional<StoredRow> row(const QUuid& id);
    std::optional<LibraryEntry> readEntry(const QUuid& id);
    static std::optional<LibrarySummary> summary(const SQLiteDatabase::Row& row);
    bool indexStored(std::int64_t key);
    void beginFullMerge(const char* table, int pages);
    // A library made from a dated copy, which keeps no full-text index: the tables are made
    // again before the schema moves on, and filled once it has (FullTextRefill.cpp).
    void makeFullTextAgain();
    void fillFullTextAgain();
    // Inside a write: a full merge of each full-text table, or one owed where one runs.
    void beginDeletedTextMerges();

    // Per full-text table: deletes were made while a merge of deleted text ran, so another is
    // begun once it ends. A crash mid-merge may lose this; opening sets it for a merge found
    // under way.
    std::array<bool, std::size(fullTextTables)> mergeOwed_{};

    QHash<QUuid, Known> known_;
};

} // namespace lumera
