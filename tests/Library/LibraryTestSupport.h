#pragma once

#include "Library/Store/LibrarySchema.h"
#include "Library/Store/SQLiteDatabase.h"

#include <QStringList>
#include <QTemporaryDir>

namespace lumera::testing {

// A clock that stays where the test puts it.
struct FixedClock {
    Date now{700000000};
    Clock clock() {
        return [this] { return now; };
    }
};

inline std::int64_t scalar(SQLiteDatabase& database, std::string_view sql,
                           const std::vector<SQLiteDatabase::Value>& values = {}) {
    return database
        .first<std::int64_t>(sql, values,
                             [](const SQLiteDatabase::Row& row) {
                                 return std::optional<std::int64_t>(row.integer(0));
                             })
        .value_or(-1);
}

inline QStringList texts(SQLiteDatabase& database, std::string_view sql,
                         const std::vector<SQLiteDatabase::Value>& values = {}) {
    auto rows = database.query<QString>(sql, values,
                                        [](const SQLiteDatabase::Row& row) { return row.text(0); });
    return QStringList(rows.begin(), rows.end());
}

// A library file brought to `version` by the first steps of the real schema, as an older
// release of the program would have left it.
inline void makeLibraryAtVersion(const QString& path, int version, const Clock& now) {
    SQLiteDatabase database(path);
    database.execute("PRAGMA foreign_keys = ON");
    auto steps = LibrarySchema::migrations(now);
    steps.resize(std::size_t(version));
    LibrarySchema::migrate(database, nullptr, steps);
}

} // namespace lumera::testing
