// Highlights as rows of the library: saved once per place, filed in their document's
// project, read newest first, reworded and annotated.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/StoredJson.h"
#include "Model/JsonCoding.h"

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;
using Row = SQLiteDatabase::Row;

// readHighlight reads these by position, from id at 0 to why at 19, so both change together. The
// trailing space lets a WHERE or ORDER BY follow directly.
constexpr const char* selectColumns =
    "SELECT k.id, k.kind, k.text, k.original, k.sentence, k.sentence_id, k.block, k.claim_id, "
    "k.sources, k.document_id, k.document_title, k.source_app, k.source_url, k.project_id, "
    "k.highlighted_at, k.reworded_at, k.document_key, k.folder_path, k.words, k.why "
    "FROM highlights k ";

// Empty text and text that strict parsing refuses both count as no URL, so a bad value costs the
// highlight its link and not the whole row.
std::optional<QUrl> url(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    QUrl made = QUrl::fromEncoded(text->toUtf8(), QUrl::StrictMode);
    if (!made.isValid()) return std::nullopt;
    return made;
}

// Rows without a readable id or kind are left out of every answer.
std::optional<Highlight> readHighlight(const Row& row) {
    auto id = row.uuid(0);
    auto kindText = row.text(1);
    if (!id || !kindText) return std::nullopt;
    // A kind that kindFrom does not recognise drops the row too.
    auto kind = Highlight::kindFrom(kindText->toStdString());
    if (!kind) return std::nullopt;
    Highlight highlight;
    highlight.id = *id;
    highlight.kind = *kind;
    highlight.text = row.text(2).value_or(QString());
    highlight.original = row.text(3);
    highlight.sentence = row.text(4);
    highlight.sentenceID = row.text(5);
    // A null block stays unset, since plain 0 is a value of its own.
    if (!row.isNull(6)) highlight.block = int(row.integer(6));
    highlight.claimID = row.text(7);
    // Highlights without sources are stored as null, which reads back as an empty list.
    highlight.sources =
        decodedBlob<std::vector<SourceRef>>(row, 8).value_or(std::vector<SourceRef>{});
    highlight.documentID = row.uuid(9);
    highlight.documentTitle = row.text(10).value_or(QString());
    highlight.sourceApp = row.text(11);
    highlight.sourceURL = url(row.text(12));
    highlight.projectID = row.uuid(13);
    highlight.highlightedAt = row.date(14).value_or(Date{});
    highlight.rewordedAt = row.date(15);
    // Not a column of its own: a highlight counts as in the library while its row carries a
    // document key.
    highlight.documentInLibrary = !row.isNull(16);
    highlight.folderPath = row.text(17);
    highlight.words = decodedBlob<WordRange>(row, 18);
    highlight.why = row.text(19);
    return highlight;
}

// Absent text is stored as null and not as an empty string, so it reads back as absent.
Value optionalText(const std::optional<QString>& text) {
    return text ? Value::text(*text) : Value::null();
}

Value json(const Json& value) {
    return Value::blob(QByteArray::fromStdString(JsonCoding::compact(value)));
}

// The project a highlight is filed under: the row's key, and its id as text, which may be null.
struct Filing {
    std::int64_t key;
    std::optional<QString> id;
};

std::optional<Filing> filing(SQLiteDatabase& database, std::string_view sql, const Value& value) {
    return database.first<Filing>(sql, {value}, [](const Row& row) {
        return std::optional(Filing{row.integer(0), row.text(1)});
    });
}

} // namespace

// Filters by the document's id and not its key, so highlights whose document has no row in the
// library are found as well. Equal times are ordered by id to keep the list stable.
std::vector<Highlight> LibraryDatabase::highlights(const std::optional<QUuid>& document) {
    std::string sql = selectColumns;
    std::vector<Value> values;
    if (document) {
        sql += "WHERE k.document_id = ?";
        values.push_back(Value::uuid(*document));
    }
    sql += " ORDER BY k.highlighted_at DESC, k.id";
    return connection_->query<Highlight>(sql, values, readHighlight);
}

std::optional<Highlight> LibraryDatabase::highlight(const QUuid& id) {
    std::string sql = selectColumns;
    sql += "WHERE k.id = ?";
    return connection_->first<Highlight>(sql, {Value::uuid(id)}, readHighlight);
}

// Checks for an overlap, picks the project and inserts, all inside one write, so that no other
// highlight can slip in between the check and the insert. The answer carries either the highlight
// already there or the one stored, with its project and document fields filled in.
HighlightOutcome LibraryDatabase::highlight(const Highlight& highlight) {
    SQLiteDatabase& database = *connection_;
    return database.write([&] {
        std::optional<std::int64_t> documentRow;
        if (highlight.documentID) {
            // May find nothing: the highlight is then saved with a null document key and keeps its
            // document id.
            documentRow = database.first<std::int64_t>(
                "SELECT key FROM documents WHERE id = ?", {Value::uuid(*highlight.documentID)},
                [](const Row& row) { return std::optional(row.integer(0)); });
            // The first stored highlight of the same document that overlaps ends the call with
            // nothing written. Without a document id there is nothing to compare with, and the
            // highlight is always added.
            for (const Highlight& stored : highlights(highlight.documentID))
                if (stored.overlaps(highlight)) return HighlightOutcome::already(stored);
        }
        // Three choices in turn: the project that holds the document, the project the caller
        // named, then the fallback. A document's own project therefore wins over a different one
        // in highlight.projectID.
        std::optional<Filing> project;
        if (documentRow)
            project = filing(database,
                             "SELECT p.key, p.id FROM project_documents pd JOIN projects p "
                             "ON p.key = pd.project_key WHERE pd.document_key = ?",
                             Value::integer(*documentRow));
        if (!project && highlight.projectID)
            project = filing(database, "SELECT key, id FROM projects WHERE id = ?",
                             Value::uuid(*highlight.projectID));
        if (!project)
            project = filing(database, "SELECT key, id FROM projects WHERE key = ?",
                             Value::integer(fallbackKey(database, std::nullopt, now_)));
        // A copy, changed to match what is written. The why goes through Highlight::line here as
        // in setWhy, which lets setWhy compare a new note with the stored one.
        Highlight stored = highlight;
        stored.why = Highlight::line(highlight.why);
        stored.documentInLibrary = documentRow.has_value();
        // Cleared first, because the project chosen above may not be the one the caller named. It
        // stays empty if the chosen project has no readable id.
        stored.projectID = std::nullopt;
        if (project && project->id) {
            QUuid id = QUuid::fromString(*project->id);
            if (!id.isNull()) stored.projectID = id;
        }
        database.run(
            "INSERT INTO highlights (id, kind, text, original, sentence, sentence_id, block, "
            "claim_id, sources, document_key, document_id, document_title, source_app, "
            "source_url, project_key, project_id, highlighted_at, reworded_at, folder_path, "
            "words, why) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {Value::uuid(stored.id),
             Value::text(Highlight::rawValue(stored.kind)),
             Value::text(stored.text),
             optionalText(stored.original),
             optionalText(stored.sentence),
             optionalText(stored.sentenceID),
             stored.block ? Value::integer(*stored.block) : Value::null(),
             optionalText(stored.claimID),
             stored.sources.empty() ? Value::null() : json(JsonCoding::encode(stored.sources)),
             documentRow ? Value::integer(*documentRow) : Value::null(),
             stored.documentID ? Value::uuid(*stored.documentID) : Value::null(),
             Value::text(stored.documentTitle),
             optionalText(stored.sourceApp),
             stored.sourceURL ? Value::text(QString::fromUtf8(stored.sourceURL->toEncoded()))
                              : Value::null(),
             project ? Value::integer(project->key) : Value::null(),
             project ? optionalText(project->id) : Value::null(),
             Value::date(stored.highlightedAt),
             Value::date(stored.rewordedAt),
             optionalText(stored.folderPath),
             stored.words ? json(JsonCoding::encode(*stored.words)) : Value::null(),
             optionalText(stored.why)});
        // Returns the adjusted copy, so the caller sees the project the highlight was really filed
        // under.
        return HighlightOutcome::added(stored);
    });
}

std::optional<Highlight> LibraryDatabase::reword(const QUuid& id, const QString& text, Date at) {
    QString trimmed = text.trimmed();
    // A blank wording never replaces the text; the highlight comes back as it stands, without a
    // write.
    if (trimmed.isEmpty()) return highlight(id);
    SQLiteDatabase& database = *connection_;
    return database.write([&]() -> std::optional<Highlight> {
        auto stored = highlight(id);
        // An unknown id gives nullopt. The same wording again leaves the original and the time of
        // rewording untouched.
        if (!stored || stored->text == trimmed) return stored;
        // The first wording stays, however often the text is reworded.
        stored->original = stored->original.value_or(stored->text);
        // Must follow the line above, which may still need the old text. Reworded from A to B and
        // then to C, the original is A both times.
        stored->text = trimmed;
        stored->rewordedAt = at;
        database.run("UPDATE highlights SET text = ?, original = ?, reworded_at = ? WHERE id = ?",
                     {Value::text(trimmed), Value::text(*stored->original), Value::date(at),
                      Value::uuid(id)});
        return stored;
    });
}

// An absent note clears the column. The stored highlight is returned with the note as it was
// saved, or nullopt for an unknown id.
std::optional<Highlight> LibraryDatabase::setWhy(const QUuid& id,
                                                 const std::optional<QString>& why) {
    SQLiteDatabase& database = *connection_;
    return database.write([&]() -> std::optional<Highlight> {
        auto stored = highlight(id);
        if (!stored) return std::nullopt;
        // Brought into its stored form before comparing, so a note that differs only in what
        // line() evens out causes no update.
        std::optional<QString> note = Highlight::line(why);
        if (note == stored->why) return stored;
        database.run("UPDATE highlights SET why = ? WHERE id = ?",
                     {optionalText(note), Value::uuid(id)});
        stored->why = note;
        return stored;
    });
}

void LibraryDatabase::removeHighlight(const QUuid& id) {
    connection_->write(
        [&] { connection_->run("DELETE FROM highlights WHERE id = ?", {Value::uuid(id)}); });
}

// Matches on the document's id, so it also reaches highlights that were saved without a document
// key.
void LibraryDatabase::forgetHighlights(const QUuid& document) {
    connection_->write([&] {
        connection_->run("DELETE FROM highlights WHERE document_id = ?", {Value::uuid(document)});
    });
}

} // namespace lumera
