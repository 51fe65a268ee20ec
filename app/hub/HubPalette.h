#pragma once

#include "hub/HubController.h"
#include "hub/PaletteSearch.h"

#include "Library/Search/TitleSearch.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// The command palette's rows and selection: actions, documents and places built from the
// typed text and the hub's state, or, in Add mode, the documents to move into a project.
// Documents whose titles hold the typed words lead, ranked in memory at once; the library's
// full-text search runs off the main thread, and only when it can add rows: while the
// titles leave room and once a typed word has a few characters. Until its answer arrives
// the document rows are the title matches alone.
class HubPalette : public QObject {
    Q_OBJECT

public:
    struct Item {
        enum class Group { actions, documents, places };

        QString id;
        Group group = Group::actions;
        QString title;
        QString detail;
        QString keys;
        QString symbol;
        std::optional<qint64> tint;
        std::function<void()> run;
    };

    static constexpr int documentsShown = 5;
    static constexpr int documentsShownWhenAdding = 8;
    static constexpr int documentsFound = 8;
    // The documents' text is searched once a typed word has this many characters.
    static constexpr int textSearchFrom = 3;

    explicit HubPalette(HubController& hub, QObject* parent = nullptr);
    ~HubPalette() override;

    // The group's header: "Actions", "Documents", "Go to".
    static QString header(Item::Group group);
    static std::optional<Item::Group> group(const QString& header);
    // The symbol of a document's row, by its kind.
    static QString symbol(const Source& source);

    const QString& query() const { return query_; }
    // Typing starts the selection again at the first row.
    void setQuery(const QString& query);

    // The target project of Add mode; none in search-or-run mode.
    const Project* project() const;
    std::vector<Item> items() const;
    std::vector<Item> actionItems() const;
    std::vector<Item> placeItems() const;
    std::vector<Item> documentItems(const QString& text, const Project* adding) const;

    int selected() const { return selected_; }
    void setSelected(int index);
    // Both wrap around; with no rows nothing changes.
    void selectNext();
    void selectPrevious();
    // Closes the palette, then runs the selected row; answers false, leaving the palette
    // open, when the selection is outside the rows.
    bool runSelected();

    // The field's prompt, the Return hint's word and the footer's sentence for the mode.
    QString prompt() const;
    QString returnHint() const;
    QString footer() const;

    // Whether a library search is running for the rows.
    bool searching() const { return search_.searching(); }
    // Whether the rows as built lack the answer of a library search they asked for, which
    // adds to them once it comes.
    bool awaitingSearch() const;
    // The library changed: earlier answers may be stale.
    void libraryChanged();

signals:
    void itemsChanged();
    void selectionChanged();

private:
    static void openOrAdd(HubHost& app, const QUuid& document,
                          const std::optional<QUuid>& adding);
    std::shared_ptr<ReadingTab> readingTab() const;
    // The library row with this id, through an index kept while the list stays the same.
    const LibrarySummary* listed(const std::vector<LibrarySummary>& library, const QUuid& id) const;

    // The rows as last built, with the lists they were built from; any change the palette
    // hears of drops them, so arrow keys and repaints do not build the rows again.
    struct Built {
        const LibrarySummary* library = nullptr;
        std::size_t librarySize = 0;
        const Project* projects = nullptr;
        std::size_t projectsSize = 0;
        // What the reading actions say of the tab shown, which changes unannounced.
        QString reading;
        std::vector<Item> rows;
        bool awaiting = false; // the rows asked the library search and have no answer yet
    };
    QString readingState() const;
    // The rows, built again when anything they were built from changed.
    const Built& current() const;
    std::vector<Item> build() const;

    // The library rows whose titles hold the text, in library order. Typing on from a text
    // only narrows its matches, so those are all the next text looks through.
    const std::vector<std::size_t>& titleMatches(const std::vector<LibrarySummary>& library,
                                                 const QString& text) const;
    struct Matches {
        const LibrarySummary* library = nullptr;
        std::size_t size = 0;
        QString text; // case-folded for title matches
        std::vector<std::size_t> rows;
        std::size_t limit = 0; // how many ranked rows were asked for
    };
    // The library rows whose titles hold the words of the text, best first.
    const std::vector<std::size_t>& rankedTitles(const std::vector<LibrarySummary>& library,
                                                 const QString& text,
                                                 const std::vector<TitleSearch::Term>& terms,
                                                 std::size_t limit) const;
    // The first project holding the document, through an index kept while the projects stay.
    const Project* homeOf(const QUuid& document) const;

    HubController& hub_;
    mutable std::optional<Built> built_;
    mutable Matches matches_;
    mutable Matches ranked_;
    mutable PaletteSearch search_;
    mutable bool awaiting_ = false; // of the rows being built
    mutable QHash<QUuid, std::size_t> index_;
    mutable const LibrarySummary* indexedData_ = nullptr;
    mutable QHash<QUuid, std::size_t> homes_; // document to the first project holding it
    mutable const Project* homesOf_ = nullptr;
    mutable std::size_t homesSize_ = 0;
    mutable std::size_t indexedSize_ = 0;
    QString query_;
    int selected_ = 0;
};

} // namespace lumera
