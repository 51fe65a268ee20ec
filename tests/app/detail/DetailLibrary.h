/*
 * Backs the detail views in tests with a store on disk and stands where a window would. The three
 * lists are copies: reload() reads them from the store and then runs the callbacks registered
 * through onDetailChange. A test that writes through addDocument, addHighlight or `store` has to
 * call reload() before listed(), projects() or highlights() show the change. forgetHighlight
 * reloads by itself, while toggleHeadDetails notifies without reading the store again.
 */
#pragma once

// A detail host on a real library in a scratch folder: the lists are the store's, forgetting
// a highlight goes through the store's own forget (the library and every dated copy), and
// opening is written to `opened`.

#include "Library/LibraryStore.h"
#include "detail/DocumentDetailHost.h"

#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

namespace lumera::test {

class DetailLibrary : public DocumentDetailHost {
public:
    QTemporaryDir folder;
    // Declared after `folder`, because its initializer needs the folder's path. Destruction runs
    // the other way round, so the store is gone before the folder is removed.
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.filePath("support"));
    std::vector<Project> projectList;
    std::vector<LibrarySummary> items;
    std::vector<Highlight> kept;
    bool unfolded = false;
    std::optional<double> measure;
    std::vector<QUuid> opened;
    std::vector<QUuid> forgotten;

    DetailLibrary() { reload(); }

    void reload() {
        projectList = store->projects();
        items = store->summaries();
        kept = store->highlights();
        changed();
    }

    QUuid addDocument(const QString& title, const std::optional<QUuid>& project = std::nullopt,
                      Source source = {}) {
        LibraryEntry entry;
        entry.document.id = QUuid::createUuid();
        entry.document.title = title;
        entry.document.source = std::move(source);
        entry.document.createdAt = Date::fromUnixSeconds(1'700'000'000);
        store->save(entry, project);
        return entry.document.id;
    }

    Highlight addHighlight(const QUuid& document, const QString& title, const QString& words,
                           double at, std::optional<QString> why = std::nullopt,
                           std::optional<QString> sentence = std::nullopt) {
        Highlight highlight;
        highlight.id = QUuid::createUuid();
        highlight.kind = Highlight::Kind::selection;
        highlight.text = words;
        highlight.sentence = std::move(sentence);
        highlight.why = std::move(why);
        highlight.documentID = document;
        highlight.documentTitle = title;
        highlight.highlightedAt = Date::fromUnixSeconds(at);
        // Hands back the highlight the store returned, not the local one, so later lookups go by
        // what the store holds.
        return store->highlight(highlight).highlight;
    }

    // Searches the copy from the last reload, so a document saved since then gives nullopt.
    std::optional<LibrarySummary> listed(const QUuid& document) const override {
        for (const auto& row : items)
            if (row.id == document) return row;
        return std::nullopt;
    }
    const std::vector<Project>& projects() const override { return projectList; }
    const std::vector<Highlight>& highlights() const override { return kept; }
    bool showsHeadDetails() const override { return unfolded; }
    void toggleHeadDetails() override {
        unfolded = !unfolded;
        changed();
    }
    std::optional<double> pageMeasure() const override { return measure; }
    void openHighlight(const Highlight& highlight) override { opened.push_back(highlight.id); }
    void forgetHighlight(const QUuid& highlight) override {
        forgotten.push_back(highlight);
        store->forgetIdea(highlight);
        reload();
    }
    void onDetailChange(QObject* context, std::function<void()> follow) override {
        followers.push_back({context, std::move(follow)});
    }

private:
    void changed() {
        // Runs over a copy, since a callback may register a further follower and so reallocate
        // `followers` in the middle of the loop. A follower added that way is first called on the
        // next change.
        const auto now = followers;
        for (const auto& [context, follow] : now)
            if (context) follow();
    }
    // The QPointer turns null when its context is destroyed, so changed() skips a callback whose
    // widget no longer exists.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
};

} // namespace lumera::test
