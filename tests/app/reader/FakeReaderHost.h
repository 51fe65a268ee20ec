#pragma once

#include "Library/LibraryStore.h"
#include "reader/ReaderHost.h"

#include <QStringList>
#include <map>
#include <tuple>

namespace lumera::testing {

// The app model's side as the session sees it: it records what the session asks for and
// answers the library queries from a real store.
class FakeReaderHost : public ReaderHost {
public:
    explicit FakeReaderHost(LibraryStore& store) : library(&store) {}

    LibraryStore* library;
    std::vector<std::vector<Highlight>> toggled;
    std::vector<std::pair<std::vector<QString>, QUuid>> holds;
    QStringList captured;
    QStringList announced;
    std::map<QUuid, LibrarySummary> summaries;
    QStringList settingsShown;
    std::vector<QUuid> confirmed;
    std::vector<QUuid> declined;
    std::vector<std::pair<QUuid, int>> wentTo;
    std::vector<QUuid> opened;
    std::vector<std::pair<QUuid, std::optional<QString>>> whys;
    bool whyStores = true;
    std::map<QUuid, std::vector<QString>> secretHolds;
    MemoryRoute route = MemoryHold::aiOff;
    int routeAsks = 0;
    // The answers filed as pages, with the question and the words; each gets a new page id.
    std::vector<std::tuple<MarginThread::Message, QString, QString>> pagesSaved;
    std::vector<QUuid> pageIDs;
    // The id the next page gets; a new one when unset.
    std::optional<QUuid> nextPageID;
    // When set, the filing is left waiting here for the case to finish or fail it.
    bool filesLater = false;
    std::vector<std::function<void(std::optional<QUuid>)>> filings;

    void captureNothing(const QString& message) override { captured << message; }
    LibraryStore& store() override { return *library; }
    bool forgetting() const override { return false; }
    void toggleHighlights(const std::vector<Highlight>& highlights) override {
        toggled.push_back(highlights);
    }
    void holdSecrets(const std::vector<QString>& kinds, const QUuid& document) override {
        holds.emplace_back(kinds, document);
    }
    std::optional<std::vector<QString>> secretHold(const QUuid& document) const override {
        const auto found = secretHolds.find(document);
        if (found == secretHolds.end())
            return std::nullopt;
        return found->second;
    }
    std::optional<LibrarySummary> summary(const QUuid& document) const override {
        const auto found = summaries.find(document);
        if (found == summaries.end())
            return std::nullopt;
        return found->second;
    }
    std::vector<FolderSource> linkedFolders(const QUuid&) const override { return {}; }
    bool isShowing(const QUuid&) const override { return true; }
    void open(const LibraryEntry& entry, bool) override { opened.push_back(entry.document.id); }
    void showSettings(const QString& tab) override { settingsShown << tab; }
    QCoro::Task<std::optional<LibraryEntry>> entry(QUuid document) override {
        co_return library->loadEntry(document);
    }
    void announce(const QString& text) override { announced << text; }
    QCoro::Task<bool> setWhy(QUuid highlight, std::optional<QString> why) override {
        whys.emplace_back(highlight, why);
        co_return whyStores;
    }
    void confirmSecrets(const QUuid& document) override { confirmed.push_back(document); }
    void dismissSecrets(const QUuid& document) override { declined.push_back(document); }
    void goToBlock(const QUuid& document, int block) override { wentTo.emplace_back(document, block); }
    void saveAnswerPage(const MarginThread::Message& answer, const QString& typed, const QString& sentence,
                        const ReaderSession&, std::function<void(std::optional<QUuid>)> then) override {
        pagesSaved.emplace_back(answer, typed, sentence);
        pageIDs.push_back(nextPageID.value_or(QUuid::createUuid()));
        nextPageID.reset();
        if (filesLater)
            filings.push_back(std::move(then));
        else if (then)
            then(pageIDs.back());
    }
    QCoro::Task<MemoryRoute> memoryRoute() override {
        ++routeAsks;
        // A copy: the task's promise moves from a non-const lvalue it is handed, which would
        // leave the member empty for the next ask.
        co_return MemoryRoute(route);
    }
};

} // namespace lumera::testing
