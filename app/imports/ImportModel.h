#pragma once

#include "Import/BulkImport.h"
#include "Import/ReadAhead.h"
#include "Library/LibraryStore.h"
#include "Library/Projects/ImportItem.h"
#include "Model/Clock.h"
#include "imports/OpenRequest.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"
#include "platform/Turns.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumera {

class LibraryModel;

// The bulk-import queue: what the import strip shows, and the work that fills and empties
// it. Main thread only; each field tells its observers only when it changes, and every store
// call leaves the main thread and is awaited.
class ImportModel : public QObject {
    Q_OBJECT
public:
    // What the queue asks of the application around it.
    struct Around {
        LibraryStore& store;
        Clock clock;
        NoticeModel& notices;
        LibraryModel& library;
        // The project open in the hub, where files queued now are filed; none for none.
        std::function<std::optional<QUuid>()> currentProject;
        // A request made now, remembering the program in front.
        std::function<OpenRequest()> openRequest;
        // Opens the last file handed over, by the request's rule, from the entry given: the
        // newest there is, even while its save is under way.
        std::function<QCoro::Task<>(LibraryEntry, OpenRequest)> open;
        // A pasted text made into a document of the given kind.
        std::function<Document(const std::optional<QString>& html,
                               const std::optional<QString>& text, Source::Kind kind)>
            readText;
        // Reads the projects from the store again.
        std::function<QCoro::Task<>()> reloadProjects;
        // Reads one queued file into a document.
        BulkImport::Read read;
    };

    explicit ImportModel(Around around, QObject* parent = nullptr);

    const std::vector<ImportItem>& items() const { return items_; }
    void setItems(std::vector<ImportItem> items);
    bool running() const { return running_; }
    void setRunning(bool running);
    bool stopping() const { return stopping_; }
    void setStopping(bool stopping);
    bool showsList() const { return showsList_; }
    void setShowsList(bool shows);

    std::vector<ImportItem> failures() const;
    // "Importing 4 of 10 · 1 already here", "Imported 8 · 2 already here · 1 failed",
    // "Stopped · 3 of 10".
    QString progressLine() const;

    // The work on the queue (ImportQueue.cpp).
    QCoro::Task<> queueImports(std::vector<QString> paths);
    // Files handed over from outside: queued as bulk imports are before anything is read, so
    // a stop before they are imported leaves them to the next start; once all have settled
    // the last one imported opens, and the failures are named on the notice.
    QCoro::Task<> openHandedFiles(std::vector<QString> paths);
    // Files about to be handed over begin reading at once, while the queue is idle; the
    // queue takes each read when it comes to the file.
    void readAhead(const std::vector<QString>& paths);
    void runImports();
    QCoro::Task<> recoverImports();
    QCoro::Task<> resumeImports();
    QCoro::Task<> clearImports();
    QCoro::Task<> pasteText(ImportItem item, std::optional<QString> html,
                            std::optional<QString> text);
    // A quit lets the loop go between files, leaving the rest queued for the next start
    // without marking the queue stopped, since the program waits for the pool as it ends.
    void stopForQuit() {
        quitting_->store(true);
        retry_.stop();
    }

    // A store that refused the queue's work (a full disk, a library another program holds)
    // is tried again after a pause, which doubles with each refusal in a row up to the
    // longest; a new hand-over tries at once. Tests shorten them.
    std::chrono::milliseconds firstRetryPause{1000};
    std::chrono::milliseconds longestRetryPause{60000};

signals:
    void itemsChanged();
    void runningChanged();
    void stoppingChanged();
    void showsListChanged();

private:
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, around_.store, QThread::NormalPriority, work, std::move(inputs)...);
    }
    // The work of queueing, from the files themselves: what a retry repeats.
    QCoro::Task<> queueFiles(std::vector<QString> files, Date at, bool retrying = false);
    QCoro::Task<> handOver(std::vector<QString> paths, Date at, OpenRequest request,
                           bool retrying = false);
    void runImportsLoop();
    void importFinished(const ImportItem& item);
    // The last handed file opens from the document read, while the store writes it.
    void documentRead(const ImportItem& item, Document document, Document::Counts counts);
    // Its tab waits for the plan begun as the file was read, rather than build one on this
    // thread.
    QCoro::Task<> openWhenPlanned(LibraryEntry entry, OpenRequest request);
    void settleHandedFiles();
    void reloadProjects();
    // `failure`: what ended the run, none when it ran out of items or was stopped.
    QCoro::Task<> endImports(std::exception_ptr failure = {});
    // One notice per failure of the store, naming the files; a retry that meets the same
    // failure again says nothing more.
    void storeFailed(const std::vector<QString>& files, const std::exception_ptr& error,
                     bool retrying);
    void storeWrote();
    void retryLater();
    void retryNow();
    // Rows an earlier run left in hand broke it: they are failed once, in the store step that
    // comes before this run can take any, so never a row this run took itself.
    bool takeRecovery();
    static void failLeftInHand(LibraryStore& store);
    // Files queued now are filed in the project the hub shows now, as a single file is.
    void noteHomes(const std::vector<QString>& files, const std::optional<QUuid>& project);

    Around around_;
    std::vector<ImportItem> items_;
    bool running_ = false;
    bool stopping_ = false;
    bool showsList_ = false;
    bool recovered_ = false; // the rows left in hand are failed, or that step is queued
    // The queue rows of the files last handed over, in the order they came.
    struct HandedFiles {
        std::vector<std::int64_t> items;
        OpenRequest request;
        bool opened = false; // the last one opened as it was read
    };
    std::optional<HandedFiles> handed_;
    // The rows to clear from the queue once its loop ends, when nothing else joined them.
    std::vector<std::int64_t> clearHandedAfter_;
    // The row shown for a document opened before its save settled, until it settles.
    struct OpenedEarly {
        std::int64_t item;
        QUuid document;
    };
    std::optional<OpenedEarly> openedEarly_;
    // The calls that give back the whole queue, one at a time, so an older list never comes
    // back after a newer one.
    Turns listTurns_;
    bool reloadingProjects_ = false;
    bool projectsAgain_ = false; // a document was filed while the projects were read
    // The file whose document is to open as it is read, by its standardized location: its
    // reading plan is begun on the reading thread, beside the look for a twin and the save.
    // Taken once; any thread reads it.
    struct PlannedFile {
        std::mutex lock;
        QString location;
        // A file whose document opened as it was read, in a run that then could not store
        // it: read again until its item settles, the document keeps the id its tab shows.
        QString reopened;
        QUuid reopenedAs;
    };
    std::shared_ptr<PlannedFile> planned_ = std::make_shared<PlannedFile>();
    // The last of `paths` is the file to plan; none for none.
    void planOpening(const std::vector<QString>& paths);
    // Reads as `read` does, and begins the plan of the planned file's document.
    static BulkImport::Read planning(BulkImport::Read read, std::shared_ptr<PlannedFile> planned);
    ReadAhead ahead_;
    std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
    // Files handed over or chosen that the store could not queue yet: kept here, never
    // dropped, until it can. `request` is set for files handed over, which open.
    struct Unqueued {
        std::vector<QString> files;
        Date at;
        std::optional<OpenRequest> request;
    };
    std::vector<Unqueued> unqueued_;
    QTimer retry_;
    std::chrono::milliseconds retryPause_{0}; // the last pause; none since the store wrote
    std::optional<QString> storeFailure_;     // the store's sentence last told
    // The project of each queued file, by its location, for this run of the program: the
    // loop reads it on the store's queue as it files each new document, so it has a lock.
    // Files left queued by an earlier run go where documents without a project go.
    struct Homes {
        std::mutex lock;
        QHash<QString, QUuid> byLocation;
    };
    std::shared_ptr<Homes> homes_ = std::make_shared<Homes>();
};

} // namespace lumera
