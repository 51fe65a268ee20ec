#pragma once

// Statements that the project store's operations share: they keep every highlight in the
// project of its document's row whenever rows move between projects.

#include "Library/Store/SQLiteDatabase.h"
#include "Model/NameLength.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace lumera::ProjectRows {

// The project's id text, as highlights carry it beside the key.
std::optional<QString> projectID(SQLiteDatabase& database, std::int64_t project);

// The highlights of one document take the project.
void moveHighlights(SQLiteDatabase& database, std::int64_t document, std::int64_t project);
// The highlights of the documents whose rows are nested under the row `parent`.
void moveChildHighlights(SQLiteDatabase& database, const QString& parent, std::int64_t project);

// Names as the caller gave them, without white space or line breaks at either end, and cut
// to the longest a name may be.
inline QString trimmedName(const QString& name) {
    return NameLength::capped(name.trimmed());
}

} // namespace lumera::ProjectRows
