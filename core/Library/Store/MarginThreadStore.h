#pragma once

// The margin_threads table: one row per thread, its body the thread's JSON, and one note
// passage per thread in the passage index. Free functions over the open database, so that
// the database class itself stays as it is.

#include "Library/Highlights/ForgetCounts.h"
#include "Library/Highlights/MarginThread.h"
#include "Library/Store/MemoryForget.h"
#include "Platform/Error.h"

#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumera {

class LibraryDatabase;
class SQLiteDatabase;

// A thread saved for a document the library does not hold: nothing is written.
class NotInLibraryError : public Error {
public:
    NotInLibraryError();
};

// The document's readable threads, oldest first; a body that does not decode is skipped.
// Opens no transaction, so it may run inside a caller's.
std::vector<MarginThread> marginThreads(LibraryDatabase& database, const QUuid& document);
// Inserts the thread or replaces its body, and its note passage, in one immediate
// transaction; the first save's document and time stay. Throws NotInLibraryError.
void saveMarginThread(LibraryDatabase& database, const MarginThread& thread);
// An id without a row is no failure; its note passage goes with the row.
void removeMarginThread(LibraryDatabase& database, const QUuid& id);
// None for an unknown id or a body that does not decode.
std::optional<MarginThread> marginThread(LibraryDatabase& database, const QUuid& id);

// Inside the caller's transaction: the document's thread ranges moved to its new plan. A
// range that no longer settles stays as stored; the note passages are left alone.
void settleThreadRanges(LibraryDatabase& database, const QUuid& document, const ReadingPlan& plan);

// Replaces the thread's note passage inside the caller's transaction and marks it indexed.
void writeNote(SQLiteDatabase& database, const MarginThread& thread, std::int64_t documentKey);
// Indexes up to `limit` waiting threads, each in a transaction of its own; how many it read.
int backfillNotes(LibraryDatabase& database, int limit);

// The note-carrying threads whose body names one of the documents.
int notes(LibraryDatabase& database, const std::vector<QUuid>& on);
// What forgetting the scope would take along, in the library only.
ForgetCounts forgetCounts(LibraryDatabase& database, const MemoryForget::Scope& scope);

} // namespace lumera
