#pragma once

#include "Library/Store/LibrarySchema.h"
#include "Library/Store/MemoryForget.h"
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

// What Forget did to the dated copies.
struct ForgetReport {
    int cleaned = 0;     // copies that no longer hold what was forgotten
    int removed = 0;     // copies that could not be cleaned, deleted instead
    int unreachable = 0; // copies that could be neither cleaned nor deleted
    friend bool operator==(const ForgetReport&, const ForgetReport&) = default;
};

// Dated, self-contained copies of the library database in "Backups" beside it. Keeps no
// state: everything it knows comes from the names in the folder.
class LibraryBackups {
public:
    static constexpr const char* folderName = "Backups";
    static constexpr int keptDays = 14;
    static constexpr double keptSeconds = keptDays * 86400.0;
    static constexpr int newestSchema = LibrarySchema::currentVersion;

    explicit LibraryBackups(const QString& databasePath, Clock now = systemClock());

    const QString& databasePath() const { return databasePath_; }
    const QString& folder() const { return folder_; }

    // Finished copies, newest first; an unreadable folder gives none.
    std::vector<LibraryBackup> list() const;
    // Writes a copy of the open database labelled with `schema`, without its full-text index
    // (FullTextSetAside), synced, then prunes. Copies made at once, by this process or
    // another, get names of their own.
    LibraryBackup copy(SQLiteDatabase& database, int schema) const;
    // Whether a copy labelled `schema` was made after the database last changed, so that an
    // upgrade that fails at every opening copies the library once, not at every try.
    bool holdsCopyOfCurrent(int schema) const;
    // Removes copies and "replaced-" folders older than the cut-off; never fails.
    void prune() const;
    // Puts the copy in place of the live database; no connection to it may be open.
    void restore(const LibraryBackup& backup) const;
    // Removes what an interrupted copy or restore left behind; never fails. Passes while a copy
    // or restore is under way in any process, which holds the folder shared meanwhile.
    void sweepLeftovers() const;

    // Forgetting in the copies; the store holds its backups lock around each call.
    // Every copy, those a restore set aside included, in the order of the folder's listing.
    std::vector<QString> copies() const;
    // Removes and purges the scope in every copy; a copy that cannot be cleaned is deleted.
    ForgetReport forget(const MemoryForget::Scope& scope) const;
    // Deletes everything in the folder and keeps the folder.
    void forgetAll() const;
    // A forget is written down before the library's step and crossed out after the copies',
    // so that one cut short in between is finished by the next tidy.
    QString markForgetting(const MemoryForget::Scope& scope) const;
    static void crossOut(const QString& mark);
    // Every forget written down and not crossed out, read whole: the store finishes each,
    // the library first. A note that cannot be read is crossed out.
    struct Unfinished {
        QString mark;
        MemoryForget::Scope scope;
    };
    std::vector<Unfinished> unfinishedForgets() const;

    // The stamp: ISO 8601 basic, whole seconds, UTC ("20240131T142530Z").
    static QString stamp(const Date& date);
    static std::optional<Date> readStamp(const QString& text);
    // A finished copy's name read back, or nothing when the name is not a copy's.
    std::optional<LibraryBackup> backup(const QString& name) const;

private:
    void prepareFolder() const;
    static int checkedSchema(const QString& path);
    QString name(const Date& date, int schema, int number) const;
    // Deletes a copy and its sidecar files; false when the copy is still there.
    static bool remove(const QString& copy);
    // Removes the scope from one copy, in place; a copy that still holds its full-text index
    // is first made afresh without it. Throws.
    void clean(const QString& copy, const MemoryForget::Scope& scope) const;
    static void removeSidecars(const QString& copy);
    struct Leftover;

    QString databasePath_;
    QString folder_;
    Clock now_;
};

} // namespace lumera
