#pragma once

#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"

#include <QHash>
#include <QString>
#include <QUuid>

namespace lumera {

// One drawn line of the sidebar tree, with everything its look needs worked out once when
// the tree is made.
struct SidebarLine {
    enum class Kind { project, folder, document };
    // A document's reading state as the line shows it.
    enum class Reading { reading, unread, finished };

    Kind kind = Kind::document;
    QUuid project;
    QUuid id; // the project's, the folder's or the document's
    qint64 depth = 0;
    QString title;
    QString symbol; // documents only
    int dot = 0;    // the project's colour index
    bool open = false;
    bool holds = false;
    qint64 count = 0;
    Reading reading = Reading::unread;

    bool isBranch() const { return kind != Kind::document; }

    static Reading readingOf(const LibrarySummary& summary);
    static QString readingWord(Reading reading);
    // The documents filed anywhere inside each folder of the project, subfolders included;
    // linked folders and top-level entries count nowhere.
    static QHash<QUuid, qint64> documentCounts(const Project& project);
    // The accessible label: a document's title and reading word; a branch's title and,
    // when it holds documents, their count.
    QString accessibleText() const;

    friend bool operator==(const SidebarLine&, const SidebarLine&) = default;
};

} // namespace lumera
