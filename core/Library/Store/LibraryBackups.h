#pragma once

#include "Model/Clock.h"
#include "Platform/Error.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

class SQLiteDatabase;

// One finished dated copy of the library on disk.
struct LibraryBackup {
    QString url; // the copy's file path
    Date date;   // the time in its name, to the second
    int schema = 0;
    friend bool operator==(const LibraryBackup&, const LibraryBackup&) = default;
};

class LibraryBackupError : public Error {
public:
    // The copy named `fileName` cannot be read as a library.
    static LibraryBackupError unreadable(const QString& fileName);
    const QString& fileName() const { return fileName_; }

private:
    LibraryBackupError(const QString& fileName, const std::string& sentence)
        : Error(sentence), fileName_(fileName) {}
    QString fileName_;
};

// Dated, self-contained copies of the library database in "Backups" beside it. Keeps no
// state: everything it knows comes from the names in the folder.
class LibraryBackups {
public:
    static constexpr const char* folderName = "Backups";
    static constexpr int keptDays = 14;
    static constexpr double keptSeconds = keptDays * 86400.0;
    static constexpr int newestSchema = 28;

    explicit LibraryBackups(const QString& databasePath, Clock now = systemClock());

    const QString& databasePath() const { return databasePath_; }
    const QString& folder() const { return folder_; }

    // Finished copies, newest first; an unreadable folder gives none.
    std::vector<LibraryBackup> list() const;
    // Writes a copy of the open database labelled with `schema`, then prunes.
    LibraryBackup copy(SQLiteDatabase& database, int schema) const;
    // Removes copies and "replaced-" folders older than the cut-off; never fails.
    void prune() const;
    // Puts the copy in place of the live database; no connection to it may be open.
    void restore(const LibraryBackup& backup) const;
    // Removes what an interrupted copy or restore left behind; never fails.
    void sweepLeftovers() const;

    // The stamp: ISO 8601 basic, whole seconds, UTC ("20240131T142530Z").
    static QString stamp(const Date& date);
    static std::optional<Date> readStamp(const QString& text);
    // A finished copy's name read back, or nothing when the name is not a copy's.
    std::optional<LibraryBackup> backup(const QString& name) const;

private:
    void prepareFolder() const;
    static int checkedSchema(const QString& path);
    QString freeName(const Date& date, int schema) const;

    QString databasePath_;
    QString folder_;
    Clock now_;
};

} // namespace lumera
