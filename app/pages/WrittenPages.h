#pragma once

#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "Library/Highlights/MarginThread.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

class FreshnessModel;
class LibraryModel;
class OpeningModel;
class ProjectsModel;
class ReaderSession;

// The pages written from the library: margin answers filed as pages, where each came from
// and whether what it cites still says the same. Main thread only; store calls leave it and
// are awaited.
class WrittenPages : public QObject {
    Q_OBJECT
public:
    // What the pages ask of the application around them.
    struct Around {
        LibraryStore& store;
        Clock clock;
        NoticeModel& notices;
        LibraryModel& library;
        OpeningModel& opening;
        // A page joins its source's project.
        ProjectsModel& projects;
    };

    explicit WrittenPages(Around around, QObject* parent = nullptr);
    ~WrittenPages() override;

    // Files a margin answer as a page beside the session's document (AnswerPages.cpp): what
    // the page needs of the session is taken at once, the cited documents are read off the
    // main thread; `then` hears the page once it is filed, or nothing when it was not.
    void saveAnswer(const MarginThread::Message& answer, const QString& typed,
                    const QString& sentence, const ReaderSession& session,
                    std::function<void(std::optional<QUuid>)> then);
    QCoro::Task<std::optional<LibraryEntry>> fileAnswerPage(Document page, QUuid source);

    // The freshness checks of documents being opened, made on first use.
    FreshnessModel& freshness();
    // Opens the library document a claim cites, at the cited block; a file source, or a
    // document or block that is no longer there, opens nothing.
    QCoro::Task<> openSource(SourceRef source);
    // Gives the pages written from the old folder path the new one and checks the freshness
    // of their open tabs again, one page after another.
    QCoro::Task<> repointPages(QString from, QString to);
    // Shows in the document's open tab what changed in what it cites and where it came from.
    QCoro::Task<> checkOpened(QUuid document);

private:
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, around_.store, QThread::NormalPriority, work, std::move(inputs)...);
    }

    Around around_;
    std::unique_ptr<FreshnessModel> freshness_;
};

} // namespace lumera
