#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/LibraryStore.h"
#include "Library/Projects/Project.h"
#include "Model/Clock.h"
#include "capture/CaptureDisplay.h"
#include "hub/HubNavigation.h"
#include "notices/NoticeModel.h"
#include "platform/AwaitedWork.h"
#include "platform/LatestRead.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// Every highlight of the library, kept in step with the store and with the open tabs, and
// the reader's actions on them. Main thread only; store calls leave it and are awaited.
class LibraryHighlights : public QObject {
    Q_OBJECT
public:
    struct Parts {
        LibraryStore& store;
        Clock clock;
        HubNavigation& hub;
        // Where a highlight's outcome shows; none leaves it unshown.
        CaptureDisplay* capture = nullptr;
        NoticeModel& notices;
        // The projects as loaded: a new highlight joins its document's project.
        std::function<const std::vector<Project>&()> projects;
        // Opens the library document in front; nothing when it is gone.
        std::function<QCoro::Task<>(QUuid)> openDocument;
    };

    explicit LibraryHighlights(Parts parts, QObject* parent = nullptr);

    const std::vector<Highlight>& highlights() const { return highlights_; }
    void setHighlights(std::vector<Highlight> highlights);

    // Removes the stored highlights the request overlaps when each of its ranges overlaps
    // one, else adds the ranges that overlap none.
    QCoro::Task<> toggleHighlights(std::vector<Highlight> request);
    // Reads them again and hands each open tab its own.
    QCoro::Task<> reloadHighlights();
    QCoro::Task<> openHighlight(Highlight highlight);
    // False when the store failed; the error is on the notice.
    QCoro::Task<bool> setWhy(std::optional<QString> why, QUuid id);

signals:
    void highlightsChanged();

private:
    template <class Work, class... Inputs> auto onStore(Work work, Inputs... inputs) {
        return storeWork(this, store_, QThread::NormalPriority, work, std::move(inputs)...);
    }

    LibraryStore& store_;
    Clock clock_;
    HubNavigation& hub_;
    CaptureDisplay* capture_;
    NoticeModel& notices_;
    std::function<const std::vector<Project>&()> projects_;
    std::function<QCoro::Task<>(QUuid)> openDocument_;
    std::vector<Highlight> highlights_;
    LatestRead highlightsRead_;
};

} // namespace lumera
