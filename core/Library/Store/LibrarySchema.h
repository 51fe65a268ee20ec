#pragma once

#include "Model/Clock.h"

#include <functional>
#include <vector>

namespace lumera {

class LibraryBackups;
class SQLiteDatabase;

// The library's schema: the ordered steps that build it and the procedure that applies
// them. The step at index i brings the schema from version i to i + 1.
namespace LibrarySchema {

using Step = std::function<void(SQLiteDatabase&)>;

inline constexpr int currentVersion = 28;

// The 28 steps; `now` dates what step 23 files.
std::vector<Step> migrations(const Clock& now = systemClock());

// Brings the file to the last step's version, one immediate transaction per step, taking a
// dated copy first when an older non-empty file is about to change.
void migrate(SQLiteDatabase& database, const LibraryBackups* backups,
             const std::vector<Step>& steps);

} // namespace LibrarySchema

} // namespace lumera
