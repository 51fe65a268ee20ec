#pragma once

// Passage hits read whole: the kept candidates of a search, by their ids.

#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/PassageCandidates.h"

#include <QHash>
#include <cstdint>
#include <vector>

namespace lumera::PassageHits {

// The whole hits of the kept candidates' rows, by passage id; `texts` holds texts already read,
// by passage id.
QHash<std::int64_t, PassageHit>
keptHitsOf(SQLiteDatabase& database, const std::vector<const PassageCandidates::Candidate*>& kept,
           const QHash<std::int64_t, QString>& texts);

} // namespace lumera::PassageHits
