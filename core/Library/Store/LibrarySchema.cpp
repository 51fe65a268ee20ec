#include "Library/Store/LibrarySchema.h"

#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibrarySchemaStatements.h"
#include "Library/Store/LibrarySchemaSteps.h"
#include "Library/Store/LibraryStoreError.h"
#include "Library/Store/SQLiteDatabase.h"

#include <algorithm>
#include <sqlite3.h>
#include <string>

namespace lumera::LibrarySchema {

namespace {

void rollbackIfOpen(SQLiteDatabase& database) {
    if (database.isAutocommit()) return;
    try {
        database.execute("ROLLBACK");
    } catch (const LibraryStoreError&) {
        // The step's own failure is the one reported.
    }
}

} // namespace

void checkVersion(int version, int steps) {
    if (version >= 0 && version <= steps) return;
    if (version > steps && version <= newerVersionLimit)
        throw LibraryStoreError::newerSchema(version, steps);
    throw LibraryStoreError::sqlite(SQLITE_CORRUPT, QStringLiteral("schema version ") +
                                                        QString::number(version) +
                                                        QStringLiteral(" is none of the library's"));
}

void checkTables(SQLiteDatabase& database) {
    const auto found = database.query<QString>(
        "SELECT name FROM sqlite_master WHERE type = 'table'", {},
        [](const SQLiteDatabase::Row& row) { return row.text(0); });
    for (const char* table : tables)
        if (std::find(found.begin(), found.end(), QLatin1String(table)) == found.end())
            throw LibraryStoreError::sqlite(SQLITE_CORRUPT, QStringLiteral("the table ") +
                                                                QLatin1String(table) +
                                                                QStringLiteral(" is missing"));
}

void migrate(SQLiteDatabase& database, const LibraryBackups* backups,
             const std::vector<Step>& steps, const Step& fresh) {
    const int n = int(steps.size());
    const int version = database.userVersion();
    checkVersion(version, n);
    if (version == n) return;
    if (version > 0 && backups && !backups->holdsCopyOfCurrent(version))
        backups->copy(database, version);

    // Every pending step in one transaction: a step that fails leaves the file at the version
    // it had, which the program that wrote it still opens. Opened by hand: the version is
    // read again inside the lock, so two processes opening one old file apply each step once.
    database.execute("BEGIN IMMEDIATE");
    try {
        const int now = database.userVersion();
        checkVersion(now, n);
        if (now == 0 && fresh)
            fresh(database);
        else
            for (int i = now; i < n; ++i)
                steps[std::size_t(i)](database);
        if (now < n) database.execute("PRAGMA user_version = " + std::to_string(n));
        database.execute("COMMIT");
    } catch (...) {
        rollbackIfOpen(database);
        throw;
    }
}

} // namespace lumera::LibrarySchema

namespace lumera::LibrarySchemaSteps {

void current(SQLiteDatabase& db) {
    LibrarySchema::make(db, LibrarySchema::made());
}

} // namespace lumera::LibrarySchemaSteps
