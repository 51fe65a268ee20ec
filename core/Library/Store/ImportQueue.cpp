// The bulk-import queue: the rows of "import_items", read and written in queue order.
#include "Library/Store/LibraryDatabase.h"
#include "Platform/FileName.h"

#include <algorithm>

namespace lumera {

namespace {

using Value = SQLiteDatabase::Value;

// importItem reads these columns by position, from id at 0 to added_at at 6, so a change of order
// here needs the same change there. The closing space lets a clause follow directly.
constexpr std::string_view itemColumns =
    "SELECT id, kind, location, state, detail, document_id, added_at FROM import_items ";

std::string itemQuery(std::string_view rest) {
    return std::string(itemColumns) + std::string(rest);
}

// The names must agree with the 'pending' and 'stopped' spelled out in the queries below, or rows
// written through here would not be found by them.
Value stateValue(ImportItem::State state) {
    return Value::text(ImportItem::toString(state));
}

} // namespace

// Gives none for a row whose kind is not "file" or whose state is null or unknown; nextImport
// relies on that to recognise a row it has to settle. A missing date does not reject the row: it
// becomes a default Date.
std::optional<ImportItem> LibraryDatabase::importItem(const SQLiteDatabase::Row& row) {
    if (row.text(1) != QStringLiteral("file")) return std::nullopt;
    const std::optional<QString> stateName = row.text(3);
    if (!stateName) return std::nullopt;
    const std::optional<ImportItem::State> state =
        ImportItem::stateFromString(stateName->toStdString());
    if (!state) return std::nullopt;
    // A file's name as its bytes, which need not be UTF-8.
    const std::string_view location = row.utf8(2);
    return ImportItem{row.integer(0),
                      FileName::decoded(QByteArray(location.data(), qsizetype(location.size()))),
                      *state,
                      row.text(4),
                      row.uuid(5),
                      row.date(6).value_or(Date{})};
}

// Returns how many paths were newly queued. A path still pending or stopped keeps its row and its
// place, which also covers repeats within one call: for a, a, b on an empty queue the second a
// finds the first one waiting, and the result is 2.
int LibraryDatabase::enqueueImports(const std::vector<QString>& paths, Date at) {
    SQLiteDatabase& db = connection();
    int queued = 0;
    for (const QString& path : paths) {
        // A file's name as its bytes, which need not be UTF-8.
        const Value location = Value::text(FileName::encoded(path).toStdString());
        const bool waits =
            db.first<bool>("SELECT 1 FROM import_items "
                           "WHERE location = ? AND state IN ('pending', 'stopped') LIMIT 1",
                           {location},
                           [](const SQLiteDatabase::Row&) { return std::optional<bool>(true); })
                .has_value();
        if (waits) continue;
        // Whatever is left for the path is settled; the new item goes to the end instead.
        db.run("DELETE FROM import_items WHERE location = ?", {location});
        db.run("INSERT INTO import_items (kind, location, state, added_at) "
               "VALUES ('file', ?, 'pending', ?)",
               {location, Value::date(at)});
        ++queued;
    }
    return queued;
}

// Reads the pending item with the lowest id without marking it, so another call gives the same
// item until its state changes. Stopped items are passed over.
std::optional<ImportItem> LibraryDatabase::nextImport() {
    SQLiteDatabase& db = connection();
    const std::string query = itemQuery("WHERE state = 'pending' ORDER BY id LIMIT 1");
    while (true) {
        // Tells the two empty results apart: unset means that no pending row is left, set means
        // that a row was there but could not be read. It starts afresh on each pass.
        std::optional<std::int64_t> unreadable;
        std::optional<ImportItem> item =
            db.first<ImportItem>(query, {}, [&](const SQLiteDatabase::Row& row) {
                std::optional<ImportItem> read = importItem(row);
                if (!read) unreadable = row.integer(0);
                return read;
            });
        if (item || !unreadable) return item;
        // A row that is no import item would otherwise head the queue for ever: settle it
        // so that the items behind it are read.
        db.run("UPDATE import_items SET state = 'failed', in_hand = 0 WHERE id = ?",
               {Value::integer(*unreadable)});
    }
}

void LibraryDatabase::finishImport(const ImportItem& item) {
    connection().write([&] { settleImport(item); });
}

// Opens no transaction itself; finishImport supplies one. An absent detail or document id is
// written as null, replacing what the row held.
void LibraryDatabase::settleImport(const ImportItem& item) {
    connection().run(
        "UPDATE import_items SET state = ?, detail = ?, document_id = ?, in_hand = 0 WHERE id = ?",
        {stateValue(item.state), item.detail ? Value::text(*item.detail) : Value::null(),
         item.documentID ? Value::uuid(*item.documentID) : Value::null(), Value::integer(item.id)});
}

std::vector<ImportItem> LibraryDatabase::importItems() {
    return connection().query<ImportItem>(itemQuery("ORDER BY id"), {}, importItem);
}

// Only pending and stopped trade places; rows in other states keep theirs.
void LibraryDatabase::setImportsStopped(bool stopped) {
    SQLiteDatabase& db = connection();
    db.write([&] {
        db.run("UPDATE import_items SET state = ? WHERE state = ?",
               {stateValue(stopped ? ImportItem::State::stopped : ImportItem::State::pending),
                stateValue(stopped ? ImportItem::State::pending : ImportItem::State::stopped)});
    });
}

void LibraryDatabase::clearImports() {
    SQLiteDatabase& db = connection();
    db.write([&] { db.run("DELETE FROM import_items"); });
}

// Empties the queue only if every item read is named in `only`, and returns the items that stood
// in the way. With items 4 and 5 queued, {4, 5, 9} deletes both and returns nothing, while {4}
// deletes nothing and returns both.
std::vector<ImportItem>
LibraryDatabase::clearImportsHolding(const std::vector<std::int64_t>& only) {
    SQLiteDatabase& db = connection();
    std::vector<ImportItem> items;
    db.write([&] {
        // Read inside the write, so that the check and the deletion belong to one transaction.
        items = importItems();
        const bool onlyThese = std::all_of(items.begin(), items.end(), [&](const ImportItem& item) {
            return std::find(only.begin(), only.end(), item.id) != only.end();
        });
        if (items.empty() || !onlyThese) return;
        db.run("DELETE FROM import_items");
        items.clear();
    });
    return items;
}

} // namespace lumera
