#pragma once

#include "Library/LibraryStore.h"
#include "capture/CaptureDisplay.h"
#include "hub/HubNavigation.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <vector>

namespace lumera {

class ImportModel;
class LibraryHighlights;
class LibraryModel;
class ProjectsModel;

// Forgetting and deleting. Every forget quiets the work that could write meanwhile, runs
// its store operation off the main thread and reloads. Main thread only.
class ForgettingModel : public QObject {
    Q_OBJECT
public:
    struct Parts {
        LibraryStore& store;
        HubNavigation& hub;
        // Where the capture card shows; none when there is no card.
        CaptureDisplay* capture = nullptr;
        NoticeModel& notices;
        ImportModel& bulk;
        LibraryHighlights& highlights;
        ProjectsModel& projects;
        // The library list, made on first use.
        std::function<LibraryModel&()> library;
        // Forgets the credential holds of section plans: their documents are gone.
        std::function<void()> dropSecretHolds;
        // Starts again the bulk imports a forget stopped.
        std::function<QCoro::Task<>()> resumeImports;
    };

    explicit ForgettingModel(Parts parts, QObject* parent = nullptr);

    // Shown at start while a forget cut short could not be finished; it is tried again at
    // the next start.
    static constexpr const char* unfinishedForgetSentence =
        "Couldn't finish forgetting everything you asked. Lumera tries again at the next start";

    bool forgetting() const { return forgetting_; }
    void setForgetting(bool forgetting);

    // The forget actions: the task may be dropped. Forgetting everything runs `then` once
    // the store has forgotten, and does not restart a stopped import.
    QCoro::Task<> forgetHighlight(QUuid id);
    // The document and the pages written from it; nothing is touched when what it would
    // take along cannot be read.
    QCoro::Task<> forget(QUuid document);
    QCoro::Task<> forgetRemovedDocumentsHighlights();
    QCoro::Task<> forgetAll(std::function<QCoro::Task<>()> then = {});
    // Forgets everything, then erases the settings, leaves the login entry and starts the
    // program anew; Setup shows when no new start could be arranged.
    QCoro::Task<> eraseAndRestart();
    QCoro::Task<bool> settleWork(bool stoppingImports);
    QCoro::Task<> runForget(bool stoppingImports, bool resumingImports,
                            std::function<void(LibraryStore&)> work,
                            std::function<QCoro::Task<>()> then = {});
    // Before a document and the pages written from it are forgotten: each open tab saves its
    // place, stops its margin's work, then closes without writing again, and the rows leave
    // the list. The next forget waits for the stopped work.
    void closeForForgetting(const std::vector<QUuid>& documents);
    void reportNothingForgotten();
    std::chrono::milliseconds settlePoll{50};

    // Deleting keeps the dated copies and the highlights, which forgetting takes along.
    QCoro::Task<> deleteDocument(QUuid id);

signals:
    void forgettingChanged();

private:
    // Takes a pointer that empties when the model goes while it waits.
    static QCoro::Task<> forgetWithPages(QPointer<ForgettingModel> model, QUuid document);
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, store_, QThread::NormalPriority, work, std::move(inputs)...);
    }

    LibraryStore& store_;
    HubNavigation& hub_;
    CaptureDisplay* capture_;
    NoticeModel& notices_;
    ImportModel& bulk_;
    LibraryHighlights& highlights_;
    ProjectsModel& projects_;
    std::function<LibraryModel&()> library_;
    std::function<void()> dropSecretHolds_;
    std::function<QCoro::Task<>()> resumeImports_;
    bool forgetting_ = false;
    // The margin work of tabs closed for a forget, which that forget waits for.
    std::vector<MarginTask> closedMargins_;
};

} // namespace lumera
