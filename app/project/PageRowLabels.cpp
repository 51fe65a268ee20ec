/*
 * Works out the texts and symbols of a page row, and what a drag of it carries, from the values
 * passed in, with no widget or stored state. The time left builds on the share read, and the cell
 * text on the reading state. A row is taken to hold either a folder or a document: where both are
 * handled the folder is tried first, and the document is then used without a check.
 */
#include "project/PageRowLabels.h"

#include "Library/Store/DocumentType.h"
#include "project/LibrarySort.h"

#include <QStringList>
#include <cmath>

namespace lumera::PageRowLabels {

double progress(const LibrarySummary& document) {
    // Being finished wins over the position, so a finished document counts as fully read wherever
    // its position stands.
    if (document.finishedAt) return 1;
    if (document.tokenCount <= 0) return 0;
    return double(document.position) / double(document.tokenCount);
}

int minutesLeft(const LibrarySummary& document) {
    // The clamp covers a position beyond the token count, which would otherwise give negative
    // minutes. With a quarter read of 2380 words, 0.75 * 2380 / 238 is 7.5, which rounds to 8.
    const double share = std::clamp(1 - progress(document), 0.0, 1.0);
    return int(std::round(share * document.wordCount / wordsPerMinute));
}

QString left(const ProjectListing::Row& row) {
    if (const auto* folder = row.folder()) {
        if (folder->documents == 0) return QStringLiteral("Empty");
        return countLabel(folder->documents, QStringLiteral("document"), QStringLiteral("documents"));
    }
    const LibrarySummary& document = *row.document();
    switch (readingState(document)) {
    case ReadingState::finished: return QStringLiteral("Finished");
    case ReadingState::unread: return minutesLabel(minutesLeft(document));
    case ReadingState::reading: return minutesLabel(minutesLeft(document)) + QStringLiteral(" left");
    }
    return {};
}

QString opened(const ProjectListing::Row& row, const Date& now, const Calendar& calendar) {
    const LibrarySummary* document = row.document();
    if (!document || !document->lastOpenedAt) return {};
    return dayLabel(*document->lastOpenedAt, now, calendar);
}

QString symbol(const LibrarySummary& document) {
    switch (DocumentType(document.source).value()) {
    case DocumentType::article: return QStringLiteral("doc.text");
    case DocumentType::pdf: return QStringLiteral("doc.richtext");
    case DocumentType::markdown: return QStringLiteral("doc.plaintext");
    case DocumentType::document: return QStringLiteral("doc");
    case DocumentType::aiChat: return QStringLiteral("bubble.left.and.bubble.right");
    case DocumentType::note: return QStringLiteral("note.text");
    case DocumentType::page: return QStringLiteral("text.magnifyingglass");
    }
    return QStringLiteral("doc");
}

std::optional<QString> place(const ProjectListing::Row& row, const ProjectListing& listing,
                             const QString& filter) {
    const LibrarySummary* document = row.document();
    if (!document || filter.isEmpty()) return std::nullopt;
    const std::optional<QUuid> filed = listing.project.folder(document->id);
    const std::optional<QUuid> page = listing.folder ? std::optional(listing.folder->id) : std::nullopt;
    // Two empty values are equal too, so a document filed directly in the project gets no place on
    // the project's own page.
    if (filed == page) return std::nullopt;
    if (filed)
        for (const ProjectFolder& each : listing.project.folders)
            if (each.id == *filed) return each.name;
    // Reached for a document outside any folder, and also when its folder's id is not in the
    // project's list.
    return listing.project.name;
}

QString accessibleName(const ProjectListing::Row& row) {
    if (const auto* folder = row.folder())
        return QStringLiteral("Folder ") + folder->folder.name + QStringLiteral(", ") +
               countLabel(folder->documents, QStringLiteral("document"), QStringLiteral("documents"));
    const LibrarySummary& document = *row.document();
    QString name = document.title + QStringLiteral(", ");
    switch (readingState(document)) {
    case ReadingState::reading: name += QStringLiteral("Reading"); break;
    case ReadingState::unread: name += QStringLiteral("Unread"); break;
    case ReadingState::finished: name += QStringLiteral("Finished"); break;
    }
    if (document.notes > 0)
        name += QStringLiteral(", ") + countLabel(document.notes, QStringLiteral("note"), QStringLiteral("notes"));
    return name;
}

// With rows A, B, C and the set {C, A} chosen, dragging A carries A, C, while dragging B carries B
// alone and leaves the choice out.
std::vector<QUuid> dragged(const QUuid& row, const ProjectListing& listing,
                           const QSet<QUuid>& chosen) {
    if (!chosen.contains(row)) return {row};
    std::vector<QUuid> ids;
    // Walking the page's ids gives the order a QSet lacks, and drops chosen ids that are not on
    // the page.
    for (const QUuid& id : listing.rowIDs())
        if (chosen.contains(id)) ids.push_back(id);
    return ids;
}

QString dragText(const std::vector<QUuid>& ids) {
    QStringList lines;
    // QUuid writes its hex digits in lower case, hence toUpper.
    for (const QUuid& id : ids) lines << id.toString(QUuid::WithoutBraces).toUpper();
    return lines.join(u'\n');
}

} // namespace lumera::PageRowLabels
