#include "shell/AppModel.h"

#include "Platform/AppSupport.h"
#include "Platform/ErrorSentence.h"
#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"
#include "Quiz/ClaudeCodeClient.h"
#include "agents/AgentLink.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "platform/Notice.h"
#include "platform/UpdateModel.h"
#include "library/LibraryModel.h"
#include "pages/WrittenPages.h"
#include "shell/MemoryGate.h"

#include <QSettings>
#include <QtConcurrentRun>

namespace lumera {

AppModel::AppModel(Parts parts, QObject* parent)
    : QObject(parent), store_(std::move(parts.store)), clock_(std::move(parts.clock)), hub_(parts.hub), captureCard_(parts.capture),
      listenForAgents_(std::move(parts.listenForAgents)),
      updates_(std::make_unique<UpdateModel>()),
      memoryGate_(std::make_unique<MemoryGate>()) {
    highlights_ = std::make_unique<LibraryHighlights>(LibraryHighlights::Parts{
        *store_, clock_, *hub_, captureCard_, notices_,
        [this]() -> const std::vector<Project>& { return projects_->projects(); },
        [this](QUuid id) { return opening_->openInFront(id); }});
    projects_ = std::make_unique<ProjectsModel>(ProjectsModel::Parts{
        *store_, clock_, *hub_, notices_, *highlights_,
        [this]() -> LibraryModel& { return library(); },
        [this](QUuid id) { return forgetting_->deleteDocument(id); }});
    bulk_ = std::make_unique<ImportModel>(ImportModel::Around{
        *store_, clock_, notices_, library(), [this] { return hub_->currentProject(); },
        [this] { return opening_->openRequest(); },
        [this](LibraryEntry entry, OpenRequest request) {
            return opening_->finishOpen(std::move(entry), request, true);
        },
        [this](const std::optional<QString>& html, const std::optional<QString>& text,
               Source::Kind kind) {
            return SelectionCapture::importText(html, text, std::nullopt, kind, clock_);
        },
        [this] { return projects_->reloadProjects(); },
        parts.readFile ? std::move(parts.readFile) : BulkImport::importer(clock_)});
    OpeningModel::Around opening{*store_, clock_, *hub_, notices_,
                                 library(), plans(), *projects_, *bulk_};
    if (parts.frontmostApp) opening.frontmostApp = std::move(parts.frontmostApp);
    opening.repointPages = [this](QString from, QString to) {
        return pages_->repointPages(std::move(from), std::move(to));
    };
    opening_ = std::make_unique<OpeningModel>(std::move(opening));
    pages_ = std::make_unique<WrittenPages>(
        WrittenPages::Around{*store_, clock_, notices_, library(), *opening_, *projects_});
    agents_ = std::make_unique<AgentLink>(AgentLink::Parts{
        clock_, *hub_, *projects_, [this]() -> LibraryModel& { return library(); },
        [this](const LibraryEntry& entry) { opening_->open(entry, true); }});
    forgetting_ = std::make_unique<ForgettingModel>(ForgettingModel::Parts{
        *store_, *hub_, captureCard_, notices_, *bulk_, *highlights_, *projects_,
        [this]() -> LibraryModel& { return library(); },
        [this] { plans().setSecretHolds({}); }, [this] { return bulk_->resumeImports(); }});
    capture_ = std::make_unique<SelectionCapture>(SelectionCapture::Parts{
        clock_, notices_, captureCard_, std::move(parts.grabSelection), std::move(parts.readTrust),
        std::move(parts.askForAccessibility), std::move(parts.watchActivation),
        [this](Document document) { return opening_->storeAndOpen(std::move(document)); }});
}

AppModel::~AppModel() {
    // Background work holds the store: it must end before the store goes. The tasks that
    // await it resume later, once their models are gone, and unwind (OwnedWait.h).
    stopBackgroundWork();
    WaitingPool::waitForAll();
}

void AppModel::stopBackgroundWork() {
    if (library_) library_->stopBackfill();
    if (bulk_) bulk_->stopForQuit();
}

LibraryModel& AppModel::library() {
    if (!library_) {
        LibraryModel::Around around;
        around.clock = clock_;
        around.report = [this](const QString& text) { notices_.report(text); };
        around.holdNotice = [this](const QString& text) { notices_.holdNotice(text); };
        around.currentProject = [this] { return hub_->currentProject(); };
        around.reloadProjects = [this] { return projects_->reloadProjects(); };
        around.highlights = [this]() -> const std::vector<Highlight>& { return highlights_->highlights(); };
        library_ = std::make_unique<LibraryModel>(
            *store_, std::move(around), [this](const QUuid& id) { return opening_->tabs(id); });
        connect(library_.get(), &LibraryModel::itemsChanged, this, &AppModel::libraryChanged);
        // Documents that join or leave the library join or leave their projects: whichever
        // road stored them, the projects follow, and with them every list built on both.
        connect(library_.get(), &LibraryModel::membersChanged, projects_.get(),
                &ProjectsModel::followLibrary);
    }
    return *library_;
}

PlansModel& AppModel::plans() {
    if (!plans_) plans_ = std::make_unique<PlansModel>(*store_, *hub_, library());
    return *plans_;
}

void AppModel::finishLoading() {
    loaded_ = true;
    emit listsLoaded();
}

QCoro::Task<> AppModel::start() {
    if (started_) co_return;
    started_ = true;
    updates_->start();
    // A request that crashed the last run left its 0600 tools file (it holds a token).
    (void)QtConcurrent::run([] {
        try {
            ClaudeCodeClient::sweepLeftovers();
        } catch (const std::exception&) {
            // No private folder: nothing of ours can be there.
        }
    });
    capture_->watchActivation();
    // The loading begins once the launching handler that called start() has returned.
    co_await pause(this, std::chrono::milliseconds(0));

    std::exception_ptr failure;
    int unfinishedForgets = 0;
    try {
        unfinishedForgets = co_await storeWork(this, *store_, QThread::HighPriority, [](LibraryStore& store) {
            std::exception_ptr opened;
            try {
                store.open();
            } catch (...) {
                opened = std::current_exception();
            }
            store.tidyBackups();
            if (opened) std::rethrow_exception(opened);
            // The tidy crossed out every forget it finished; the notes left are the rest.
            return int(store.backups().unfinishedForgets().size());
        });
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    co_await capture_->refreshAccessibility();
    if (failure) {
        // A damaged library stays told of: the window has nothing else to show.
        if (LibraryStoreError::isUnreadableFile(failure))
            notices_.holdNotice(errorSentence(failure));
        notices_.reportError(failure);
        finishLoading();
        co_return;
    }
    // What the reader asked to forget is still somewhere: they should know, not only the
    // next start.
    if (unfinishedForgets > 0)
        notices_.report(QString::fromLatin1(ForgettingModel::unfinishedForgetSentence));
    co_await library().reload();
    co_await projects_->reloadProjects();
    co_await highlights_->reloadHighlights();
    finishLoading();
    library().backfillPassages();
    co_await bulk_->recoverImports();
    if (listenForAgents_) listenForAgents_();
}

} // namespace lumera
