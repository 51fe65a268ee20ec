// Stored anchors of highlights and threads follow a document's blocks after an edit: one
// pass, one transaction, and only the anchors that moved are written.
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MarginThreadStore.h"
#include "Model/JsonCoding.h"

namespace lumera {

void LibraryDatabase::settleAnchors(const QUuid& document, const ReadingPlan& plan) {
    using Value = SQLiteDatabase::Value;
    SQLiteDatabase& database = *connection_;
    database.write([&] {
        for (const Highlight& highlight : highlights(document)) {
            if (!highlight.words) continue;
            const std::optional<WordRange> settled = highlight.words->settled(plan);
            if (!settled || *settled == *highlight.words) continue;
            database.run("UPDATE highlights SET words = ? WHERE id = ?",
                         {Value::blob(QByteArray::fromStdString(
                              JsonCoding::compact(JsonCoding::encode(*settled)))),
                          Value::uuid(highlight.id)});
        }
        settleThreadRanges(*this, document, plan);
    });
}

} // namespace lumera
