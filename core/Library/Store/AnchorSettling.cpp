// Stored anchors of highlights and threads follow a document's blocks after an edit: one
// pass, one transaction, and only the anchors that moved are written.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MarginThreadStore.h"
#include "Library/Store/StoredJson.h"
#include "Model/JsonCoding.h"

namespace lumera {

namespace {

struct Anchored {
    QUuid id;
    WordRange words;
};

} // namespace

void LibraryDatabase::settleAnchors(const QUuid& document, const ReadingPlan& plan) {
    using Value = SQLiteDatabase::Value;
    using Row = SQLiteDatabase::Row;
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        // Only the anchor is read, not the whole highlight: decoding every highlight cost
        // about a third of a settle. Rows no answer would list are left as they are.
        const std::vector<Anchored> anchored = database.query<Anchored>(
            "SELECT id, kind, words FROM highlights WHERE document_id = ? AND words IS NOT NULL "
            "ORDER BY highlighted_at DESC, id",
            {Value::uuid(document)}, [](const Row& row) -> std::optional<Anchored> {
                const std::optional<QUuid> id = row.uuid(0);
                const std::optional<QString> kind = row.text(1);
                if (!id || !kind || !Highlight::kindFrom(kind->toStdString())) return std::nullopt;
                std::optional<WordRange> words = decodedBlob<WordRange>(row, 2);
                if (!words) return std::nullopt;
                return Anchored{*id, std::move(*words)};
            });
        for (const Anchored& highlight : anchored) {
            const std::optional<WordRange> settled = highlight.words.settled(plan);
            if (!settled || *settled == highlight.words) continue;
            database.run("UPDATE highlights SET words = ? WHERE id = ?",
                         {Value::blob(QByteArray::fromStdString(
                              JsonCoding::compact(JsonCoding::encode(*settled)))),
                          Value::uuid(highlight.id)});
        }
        settleThreadRanges(*this, document, plan);
    });
}

} // namespace lumera
