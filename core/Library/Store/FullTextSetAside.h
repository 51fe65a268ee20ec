#pragma once

namespace lumera {

class SQLiteDatabase;

// A dated copy keeps no full-text index. The index and its stored texts are most of the
// file, can all be made again from the documents, and are all of a forget's work in a copy:
// without them a copy forgets by deleting a few rows. A copy keeps the declarations of the
// tables and triggers it set aside, so that opening it as the library makes them again, and
// the library fills them again from its documents.
namespace FullTextSetAside {

// The table holding the set-aside declarations; once they are made again it stays, empty,
// until the index is filled.
inline constexpr const char* noteTable = "full_text_set_aside";

// Inside a write: notes the full-text tables and the triggers that write to them, then
// drops them.
void setAside(SQLiteDatabase& database);
// Whether the database holds a full-text table.
bool holdsFullText(SQLiteDatabase& database);
// Whether the note is there: declarations to make again, or an index to fill.
bool isNoted(SQLiteDatabase& database);
// Inside a write: makes the noted tables and triggers again, empty, and empties the note.
// A declaration that is not one of a full-text table or of a trigger on one is skipped.
void makeAgain(SQLiteDatabase& database);
// Inside a write, once the index is filled again.
void crossOut(SQLiteDatabase& database);

} // namespace FullTextSetAside

} // namespace lumera
