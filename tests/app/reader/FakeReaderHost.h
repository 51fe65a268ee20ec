#pragma once

#include "Library/LibraryStore.h"
#include "reader/ReaderHost.h"

#include <QStringList>
#include <map>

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

    void captureNothing(const QString& message) override { captured << message; }
    LibraryStore& store() override { return *library; }
    bool forgetting() const override { return false; }
    void toggleHighlights(const std::vector<Highlight>& highlights) override {
        toggled.push_back(highlights);
    }
    void holdSecrets(const std::vector<QString>& kinds, const QUuid& document) override {
        holds.emplace_back(kinds, document);
    }
    std::optional<std::vector<QString>> secretHold(const QUuid&) const override {
        return std::nullopt;
    }
    std::optional<LibrarySummary> summary(const QUuid& document) const override {
        const auto found = summaries.find(document);
        if (found == summaries.end())
            return std::nullopt;
        return found->second;
    }
    std::vector<FolderSource> linkedFolders(const QUuid&) const override { return {}; }
    bool isShowing(const QUuid&) const override { return true; }
    void open(const LibraryEntry&, bool) override {}
    void showSettings(const QString&) override {}
    QCoro::Task<std::optional<LibraryEntry>> entry(QUuid document) override {
        co_return library->loadEntry(document);
    }
    void announce(const QString& text) override { announced << text; }
    void setWhy(const QUuid&, const std::optional<QString>&) override {}
    void confirmSecrets(const QUuid&) override {}
    void dismissSecrets(const QUuid&) override {}
};

} // namespace lumera::testing
