// The passage index: one passage per block with text, written with every save of a document,
// and a backfill for documents stored while the index was empty or reset.
#include "Library/LibraryDatabase.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

const QString middleDot = QStringLiteral(" \u00B7 ");
const QString askedFrom = QStringLiteral("Asked from");

// Text goes into the index in composed form, so an "e" followed by a combining accent is stored
// the same way as the single character "é".
QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

bool isAnswerPage(const Document& document) {
    return document.generated && document.generated->format == QStringLiteral("Answer");
}

// Cells are joined by the middle dot and rows by line breaks, so a table becomes one passage in
// which neighbouring cells stay apart.
QString tableText(const Block& block) {
    QStringList rows;
    for (const std::vector<QString>& row : block.kind.rows)
        rows.append(QStringList(row.begin(), row.end()).join(middleDot));
    return rows.join(QLatin1Char('\n'));
}

QString passageText(const Block& block) {
    switch (block.kind.which) {
    case Block::Kind::Case::table:
        return tableText(block);
    case Block::Kind::Case::image:
        return block.kind.alt;
    default:
        return block.text().trimmed();
    }
}

} // namespace

// Walks the blocks in order and carries the latest heading along. Headings become the context of
// what follows, not passages themselves. With the blocks heading "A", text, separator, text, the
// result is two passages, at 1 and 3, both under "A".
std::vector<DocumentPassage> passagesOf(const Document& document) {
    std::vector<DocumentPassage> passages;
    std::optional<QString> heading;
    const bool answer = isAnswerPage(document);
    for (std::size_t index = 0; index < document.blocks.size(); ++index) {
        const Block& block = document.blocks[index];
        if (block.isHeading()) {
            heading = block.text();
            continue;
        }
        // In an answer page, everything below this heading is left out until another heading
        // replaces it.
        if (answer && heading == askedFrom) continue;
        if (block.kind.is(Block::Kind::Case::separator)) continue;
        QString text = passageText(block);
        if (text.isEmpty()) continue;
        // The block's position in the document is stored, not a running passage number, so skipped
        // blocks leave gaps.
        passages.push_back({int(index), heading, std::move(text)});
    }
    return passages;
}

// Replaces the document's own passages. Rows with a thread_id stay, because they share the table
// but do not come from the document's blocks.
void LibraryDatabase::writePassages(const Document& document, std::int64_t key) {
    SQLiteDatabase& database = *connection_;
    database.run("DELETE FROM passages WHERE document_key = ? AND thread_id IS NULL",
                 {Value::integer(key)});
    const QString title = nfc(document.title);
    for (const DocumentPassage& passage : passagesOf(document)) {
        std::optional<QString> heading;
        if (passage.heading) heading = nfc(*passage.heading);
        database.run("INSERT INTO passages (document_key, block, heading) VALUES (?, ?, ?)",
                     {Value::integer(key), Value::integer(passage.block),
                      heading ? Value::text(*heading) : Value::null()});
        // Title and heading go into a column apart from the text, as in "Guide · Setup"; without a
        // heading the title stands alone.
        const QString context = heading ? title + middleDot + *heading : title;
        // The full-text row takes the rowid of the passages row just inserted, which links the
        // two. No other insert may come between them, or lastInsertRowId would name the wrong row.
        database.run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, ?, ?)",
                     {Value::integer(database.lastInsertRowId()), Value::text(context),
                      Value::text(nfc(passage.text))});
    }
    // State 1 marks the document as indexed, which takes it out of the backfill's selection of
    // state 0.
    database.run("UPDATE documents SET passages_state = 1 WHERE key = ?", {Value::integer(key)});
}

// Indexes one waiting document in a transaction of its own. An unreadable body is recorded,
// not thrown: the backfill must be able to finish past it.
bool LibraryDatabase::indexStored(std::int64_t key) {
    SQLiteDatabase& database = *connection_;
    struct Stored {
        std::int64_t encoding;
        std::optional<QByteArray> data;
    };
    return database.write([&] {
        auto stored = database.first<Stored>(
            "SELECT encoding, data FROM document_bodies WHERE document_key = ?",
            {Value::integer(key)}, [](const Row& row) {
                // A null data column becomes an empty optional, which keeps it distinct from a
                // body of zero bytes.
                return std::optional(Stored{row.integer(0), row.isNull(1)
                                                                ? std::optional<QByteArray>()
                                                                : std::optional(row.data(1))});
            });
        std::optional<Document> document;
        if (stored) document = DocumentBody::read(stored->encoding, stored->data);
        // A missing body row and a body that cannot be read both end here. State 2 keeps later
        // backfills from picking the document again.
        if (!document) {
            database.run("UPDATE documents SET passages_state = 2 WHERE key = ?",
                         {Value::integer(key)});
            return false;
        }
        writePassages(*document, key);
        return true;
    });
}

// Works through at most `limit` waiting documents, lowest key first. The keys are collected before
// any indexing starts, so the state changes made in the loop do not disturb the query.
PassageIndexProgress LibraryDatabase::backfillPassages(int limit) {
    const std::vector<std::int64_t> keys = connection_->query<std::int64_t>(
        "SELECT key FROM documents WHERE passages_state = 0 ORDER BY key LIMIT ?",
        {Value::integer(limit)},
        [](const Row& row) { return std::optional<std::int64_t>(row.integer(0)); });
    for (std::int64_t key : keys)
        indexStored(key);
    return passageProgress();
}

// Counts documents and margin threads together, although backfillPassages selects documents only.
// UNION ALL matters: a plain UNION would merge equal states into one row. States 1, 1, 0 and 2
// give 2 indexed, 1 unreadable and 4 in total. Over no rows sum() is null, hence the coalesce.
PassageIndexProgress LibraryDatabase::passageProgress() {
    return connection_
        ->first<PassageIndexProgress>("SELECT count(*), coalesce(sum(passages_state = 1), 0), "
                                      "coalesce(sum(passages_state = 2), 0)\n"
                                      "FROM (SELECT passages_state FROM documents UNION ALL "
                                      "SELECT passages_state FROM margin_threads)",
                                      {},
                                      [](const Row& row) {
                                          // The total is the first column but the last field.
                                          return std::optional(PassageIndexProgress{
                                              row.integer(1), row.integer(2), row.integer(0)});
                                      })
        .value_or(PassageIndexProgress{});
}

} // namespace lumera
