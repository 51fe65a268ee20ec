#pragma once

#include "Library/Store/SQLiteDatabase.h"

#include <QByteArray>

namespace lumera {

// Whether a full-text table's index holds a merge begun and not yet finished, read from the
// index's own record of its segments. A record it cannot read counts as none under way.
bool fullTextMergeUnderWay(SQLiteDatabase& database, const char* table);
// The same, from the record's bytes (the %_data row of id 10).
bool fullTextMergeUnderWay(const QByteArray& structure);

// Inside a write: how many segments of one level a flush of new rows merges at once, as the
// index's 'automerge' setting (0 for none); returns the setting it replaced.
int setFullTextAutomerge(SQLiteDatabase& database, const char* table, int segments);
// The setting of an index that stores none.
inline constexpr int defaultFullTextAutomerge = 4;

} // namespace lumera
