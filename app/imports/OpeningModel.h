#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "hub/HubNavigation.h"
#include "imports/OpenRequest.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class ImportModel;
class LibraryModel;
class PlansModel;
class ProjectsModel;

// Opening documents in tabs, opening and adding files from outside, and linking folders to
// projects. Main thread only; store calls leave it and are awaited.
class OpeningModel : public QObject {
    Q_OBJECT
public:
    // What opening asks of the application around it.
    struct Around {
        LibraryStore& store;
        Clock clock;
        HubNavigation& hub;
        NoticeModel& notices;
        LibraryModel& library;
        PlansModel& plans;
        // Where a folder shows, and what adding changes in the projects.
        ProjectsModel& projects;
        // More than one file joins the bulk queue.
        ImportModel& bulk;
        // The frontmost program's process; none when none is.
        std::function<std::optional<qint64>()> frontmostApp = [] { return std::nullopt; };
        // The pages written from a folder follow it when it moves.
        std::function<QCoro::Task<>(QString from, QString to)> repointPages;
    };

    explicit OpeningModel(Around around, QObject* parent = nullptr);

    QCoro::Task<> openFiles(std::vector<QString> paths);
    // Loads and stores each file, the notice saying what goes on and naming each file that
    // fails; gives the stored entries in order.
    QCoro::Task<std::vector<LibraryEntry>> storeFiles(QString doing, std::vector<QString> paths,
                                                      std::optional<QUuid> project);
    QCoro::Task<> finishOpen(LibraryEntry entry, OpenRequest request, bool current = false);
    // One file opens; more join the import queue.
    void importFiles(const std::vector<QString>& chosen);
    // The sample page, stored once as a page Claude Code published, and opened.
    QCoro::Task<> openSample();
    static const QString sampleTitle;
    // Where the sample's Markdown is read from; tests point it elsewhere.
    QString sampleFile = QStringLiteral(":/Sample/Why some customers got two receipts.md");
    OpenRequest openRequest() const;
    // "Opening name" for one file, "Opening 3 documents" for more.
    static QString progressText(const QString& doing, const std::vector<QString>& paths);
    // Opens in front, or by the request's rule when one is given.
    QCoro::Task<> storeAndOpen(Document document, std::optional<OpenRequest> request = std::nullopt);

    // A listed document opens as the store has it, unless the entry given is `current`: the
    // newest there is, such as one just read whose save is under way.
    QCoro::Task<> open(LibraryEntry entry, bool activate, bool current = false);
    QCoro::Task<> openSummary(LibrarySummary summary);
    QCoro::Task<> resume(QUuid id);
    QCoro::Task<> openNext(QUuid after);
    // A folder shows in its project; a listed document opens in front.
    QCoro::Task<> open(QUuid id);
    // Opens the library document in front; nothing when it is gone.
    QCoro::Task<> openInFront(QUuid id);
    static int wordsPerMinute(const QVariant& stored);
    std::vector<ReaderTab*> tabs(const QUuid& document) const;

    // Adding files, drops and linked folders (AddingFiles.cpp).
    QCoro::Task<> add(std::vector<QString> paths, QUuid project, std::optional<QUuid> folder);
    // True when any of the dropped URLs is a file.
    bool receiveDrop(const QList<QUrl>& urls, const std::optional<QUuid>& project);
    QCoro::Task<std::optional<ProjectSource>> linkFolder(QString path, QUuid project);
    QCoro::Task<> relinkFolder(ProjectSource source, QString path);

private:
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, around_.store, QThread::NormalPriority, work, std::move(inputs)...);
    }

    Around around_;
};

} // namespace lumera
