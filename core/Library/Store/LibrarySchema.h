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

inline constexpr int currentVersion = 31;
// A newer program adds its steps a few at a time: a version this far beyond ours is no
// program's, but a damaged header (a flipped bit in its upper bytes).
inline constexpr int newerVersionLimit = 1000;

// Refuses a version that a program with these many steps must not open: newerSchema for a
// newer program's, up to newerVersionLimit; a corrupt file (SQLITE_CORRUPT) for any version
// below 0 or beyond that, which no program of ours writes.
void checkVersion(int version, int steps);

// The tables the last step leaves, the full-text ones included.
inline constexpr const char* tables[] = {
    "documents",        "document_bodies",   "documents_fts",   "read_documents",
    "read_sections",    "projects",          "project_documents", "project_folders",
    "project_sources",  "import_items",      "margin_threads",  "passages",
    "passages_fts",     "highlights",
};

// Refuses, as a corrupt file (SQLITE_CORRUPT), a library of the current version that lacks
// one of its tables: every statement on it would fail, and nothing would say why.
void checkTables(SQLiteDatabase& database);

// The steps; `now` dates what step 23 files.
std::vector<Step> migrations(const Clock& now = systemClock());

// Brings the file to the last step's version, every pending step in one immediate
// transaction, taking a dated copy first when an older non-empty file is about to change. A
// new file (version 0) gets `fresh` instead where one is given: the steps' schema at once.
void migrate(SQLiteDatabase& database, const LibraryBackups* backups,
             const std::vector<Step>& steps, const Step& fresh = {});

} // namespace LibrarySchema

} // namespace lumera
