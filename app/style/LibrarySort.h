#pragma once

#include "Library/LibraryEntry.h"
#include "Model/Date.h"
#include "Model/Source.h"
#include "Platform/Calendar.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The orders in which a project or folder page lists its documents, stored under
// "librarySort" by their raw names.
enum class LibrarySort { opened, added, title, length };

namespace LibrarySorts {
QString rawValue(LibrarySort sort);
std::optional<LibrarySort> fromRaw(const QString& raw);
// The order's name in the sort menu ("Last opened", "Added", "Title", "Length").
QString menuName(LibrarySort sort);
// A stable sort: documents whose keys are equal keep their order.
std::vector<LibrarySummary> sorted(LibrarySort sort, std::vector<LibrarySummary> summaries);
} // namespace LibrarySorts

// "Today", "Yesterday", "3 days ago", else the locale's short day and month.
QString dayLabel(const Date& date, const Date& now, const Calendar& calendar);
// Where a document came from, in one line ("Selection · Notes", "File", "Page · Claude Code").
QString sourceLabel(const Source& source);
// "Finished", or the share read as a whole percentage kept within 1 to 99; none before the
// reader has a place in it.
std::optional<QString> progressLabel(const LibrarySummary& summary);

} // namespace lumera
