#pragma once

#include "Library/Projects/SidebarTree.h"
#include "Library/Store/LibraryEntry.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// A document or page line of the sidebar tree: what it shows and the summary behind it.
struct DocumentRow {
    enum class Kind { page, document };

    QUuid id; // the document's, for page lines too
    QString title;
    QString symbol;
    const LibrarySummary* summary = nullptr; // in the list the row was made from, while it lasts
    Kind kind = Kind::document;

    // "Pages" or "Documents".
    static QString rawValue(Kind kind);
    // The symbol of a document's display type.
    static QString symbolFor(const Source& source);

    // The document lines of a tree, each at the index of its tree row: a library of many
    // thousand documents is laid out in one pass, looked up by id nowhere.
    struct Rows {
        std::vector<DocumentRow> byTreeRow; // a null id where the tree row holds no shown document

        // The line of the tree row, none for a project, a folder or a document not listed.
        const DocumentRow* at(std::size_t treeRow) const;
        // By document, wherever it is shown: the documents with a line, and a document's line.
        qsizetype size() const;
        bool contains(const QUuid& document) const;
        DocumentRow value(const QUuid& document) const;
    };
    // The tree of the projects with only the documents the library lists, and a line for
    // every document it shows (none for a closed project's). A document met twice takes its
    // last kind, wherever it is filed; of two summaries with one id the first wins.
    static std::pair<SidebarTree, Rows> sidebarTree(const std::vector<Project>& projects,
                                                    const std::vector<LibrarySummary>& library,
                                                    const QSet<QUuid>& open,
                                                    const QSet<QUuid>& folded);

    friend bool operator==(const DocumentRow&, const DocumentRow&) = default;
};

} // namespace lumera
