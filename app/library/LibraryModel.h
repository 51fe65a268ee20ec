#pragma once

#include "Library/DocumentAdding.h"
#include "Library/Highlights/Highlight.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Store/ReadRule.h"
#include "Model/Clock.h"
#include "Platform/CancelToken.h"
#include "hub/HubNavigation.h"
#include "platform/LatestRead.h"
#include "platform/Turns.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class LibraryStore;

// The application's picture of the library list, and the one road by which the models
// store a document, save an open one and record reading. Failures become the notice.
class LibraryModel : public QObject {
    Q_OBJECT
public:
    using Sessions = std::function<std::vector<ReaderTab*>(const QUuid&)>;

    // What the list asks of the application around it; it knows no more of it.
    struct Around {
        Clock clock = systemClock();
        // A failure the reader should see, shown for a while or held until dismissed.
        std::function<void(const QString&)> report;
        std::function<void(const QString&)> holdNotice;
        // Where a document added without a project goes; none for no project.
        std::function<std::optional<QUuid>()> currentProject;
        // The projects read again, awaited by an add so that its callers find the document
        // filed; every other change of the list's members is announced instead.
        std::function<QCoro::Task<>()> reloadProjects;
        std::function<const std::vector<Highlight>&()> highlights;
    };

    LibraryModel(LibraryStore& store, Around around, Sessions sessions);

    ~LibraryModel() override;

    const std::vector<LibrarySummary>& items() const { return *items_; }
    // The same list, shared: whoever keeps it keeps the summaries as they were, however the
    // list changes after.
    std::shared_ptr<const std::vector<LibrarySummary>> sharedItems() const { return items_; }
    void setItems(std::vector<LibrarySummary> items);

    QCoro::Task<> reload();
    // Stores a new document the library's one way, dated as opened now, into the project
    // the hub shows when none is given, or gives the stored twin of the same blocks. An entry
    // that could not be stored comes back with `stored` false and must not be opened as
    // stored; the notice says why.
    struct Added {
        LibraryEntry entry;
        bool stored = false;
    };
    QCoro::Task<Added> add(Document document, std::optional<QUuid> project = std::nullopt,
                           std::optional<AssetFolders> assets = std::nullopt);
    // The stored entry; the notice says why when there is none.
    QCoro::Task<std::optional<LibraryEntry>> entry(QUuid id);
    // The same without a notice for a missing document.
    QCoro::Task<std::optional<LibraryEntry>> loadEntry(QUuid id);
    QCoro::Task<> save(LibraryEntry entry);
    // Saves handed to the store and not yet back.
    int savesUnderway() const { return savesUnderway_; }
    QCoro::Task<std::vector<QUuid>> search(QString text);
    std::optional<LibrarySummary> next(const QUuid& after) const;
    QCoro::Task<> attach(ReaderTab* tab);
    using Write = std::function<void(LibraryStore&)>;
    // Runs the write, then refreshes the tab's section reads (when the tab is still open)
    // and the row's read state; errors are dropped.
    QCoro::Task<> recordReading(QUuid document, ReaderTab* tab, Write write);
    // Throws the store's error.
    QCoro::Task<> noteOpened(QUuid id);
    QCoro::Task<> setRead(bool read, QUuid id);
    // Marking read records every section of the document as read at `at`; unread clears them.
    static Write readWrite(bool read, QUuid id, Date at);
    void insert(const LibrarySummary& summary);
    void update(const LibrarySummary& summary);
    void removeAll(const std::function<bool(const LibrarySummary&)>& predicate);
    QCoro::Task<> confirmSecrets(QUuid id);
    // A written page's folder path: set in its open tabs, which save, else in the store.
    QCoro::Task<> repointPage(QUuid id, QString path);
    std::vector<ReaderTab*> sessions(const QUuid& id) const { return sessions_(id); }

    // Fills the passage index one item at a time, then reloads the list once when it did
    // work (PassageBackfill.cpp).
    QCoro::Task<> backfillPassages();
    // Lets a backfill under way go at its next item.
    void stopBackfill() { backfillStop_.cancel(); }

signals:
    void itemsChanged();
    // A document joined the list or left it: what lists the library's documents by project
    // follows. Told after itemsChanged.
    void membersChanged();

private:
    bool lists(const QUuid& id) const;
    // Puts the store's row in the place of the listed one; a row no longer listed stays out.
    void replace(const LibrarySummary& summary);
    // Sets the flag or the path in every open tab of the document, else in its stored entry.
    QCoro::Task<> changeDocument(QUuid id, std::function<void(Document&)> change);

    LibraryStore& store_;
    Around around_;
    Sessions sessions_;
    // Changed in place only while no one else shares it.
    std::vector<LibrarySummary>& ownItems();
    std::shared_ptr<std::vector<LibrarySummary>> items_ = std::make_shared<std::vector<LibrarySummary>>();
    LatestRead summariesRead_;
    int readsUnderway_ = 0;
    void readAgainIfReading();
    int savesUnderway_ = 0;
    // The store's order of the newest read applied: of the whole list, and of rows read since.
    std::int64_t listReadAt_ = 0;
    QHash<QUuid, std::int64_t> rowReadAt_;
    // The model's writes reach the store one at a time, in the order made: two saves of a
    // reader's place sent one after the other would otherwise land either way round.
    Turns writes_;
    // Cancelled as the model goes, so a backfill under way lets the pool go at a quit.
    CancelToken backfillStop_;
};

} // namespace lumera
