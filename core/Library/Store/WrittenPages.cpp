// Written pages and what rests on library documents: the pages' stored bodies read back, and
// whether a highlight or a page depends on one document.
#include "Library/Store/LibraryDatabase.h"

#include <QSet>

namespace lumera {

namespace {

using Row = SQLiteDatabase::Row;

constexpr const char* researchBodies =
    "SELECT b.encoding, b.data, d.blocks_hash FROM documents d JOIN document_bodies b ON "
    "b.document_key = d.key WHERE d.source_kind = 'research'";

constexpr const char* highlightRows = "SELECT k.id, k.kind, k.document_id, k.sources FROM "
                                      "highlights k";

// The documents a stored highlight touches: its own, then those of its sources' passages.
// A row without a UUID id or with an unknown kind is no highlight and touches nothing.
std::optional<QSet<QUuid>> highlightDocuments(const Row& row) {
    const std::optional<QString> kind = row.text(1);
    if (!row.uuid(0) || (kind != QStringLiteral("sentence") && kind != QStringLiteral("selection")))
        return std::nullopt;
    QSet<QUuid> touched;
    if (const std::optional<QUuid> own = row.uuid(2)) touched.insert(*own);
    if (row.isNull(3)) return touched;
    std::vector<SourceRef> sources;
    try {
        const QByteArray json = row.data(3);
        sources = JsonCoding::decode<std::vector<SourceRef>>(
            JsonCoding::parse(std::string_view(json.constData(), std::size_t(json.size()))));
    } catch (const std::exception&) {
        return touched; // sources that do not decode read as none
    }
    for (const SourceRef& source : sources)
        if (source.passage && source.passage->document) touched.insert(*source.passage->document);
    return touched;
}

} // namespace

std::vector<Document> LibraryDatabase::researchPages() {
    return researchPages(*connection_);
}

std::vector<Document> LibraryDatabase::researchPages(SQLiteDatabase& database) {
    // A body that cannot be read is left out, so that one damaged page never hides the others.
    return database.query<Document>(researchBodies, {}, [](const Row& row) {
        if (row.isNull(1)) return std::optional<Document>();
        return DocumentBody::read(row.integer(0), row.data(1), row.text(2).value_or(QString()));
    });
}

std::vector<QUuid> LibraryDatabase::pages(const QString& writtenFrom) {
    std::vector<QUuid> ids;
    for (const Document& page : researchPages())
        if (page.generated && page.generated->path == writtenFrom) ids.push_back(page.id);
    return ids;
}

bool LibraryDatabase::isReliedOn(const QUuid& document) {
    const std::vector<QSet<QUuid>> highlighted =
        connection_->query<QSet<QUuid>>(highlightRows, {}, highlightDocuments);
    for (const QSet<QUuid>& touched : highlighted)
        if (touched.contains(document)) return true;
    // Only direct citations count: being read for a page, or rested on through other pages,
    // does not.
    for (const Document& page : researchPages())
        if (page.citedDocuments().contains(document)) return true;
    return false;
}

} // namespace lumera
