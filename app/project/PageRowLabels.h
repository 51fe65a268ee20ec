#pragma once

#include "Model/Date.h"
#include "Platform/Calendar.h"
#include "project/ProjectListing.h"
#include "style/LibraryWords.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// What one row of the project page says, worked out without a window.
namespace PageRowLabels {

// Words a minute the time left is reckoned at.
inline constexpr double wordsPerMinute = 238;

// The share read: 1 once finished, else position over tokens; 0 without tokens.
double progress(const LibrarySummary& document);
// Minutes of reading left, rounded half away from zero.
int minutesLeft(const LibrarySummary& document);
// The "Left" cell: a folder's count ("Empty" for none); "Finished"; the minutes left,
// followed by " left" while reading.
QString left(const ProjectListing::Row& row);
// The "Opened" cell: the day the document was last opened; empty for folders and documents
// never opened.
QString opened(const ProjectListing::Row& row, const Date& now, const Calendar& calendar);
// The document's symbol by its kind ("doc.text", "doc.richtext", ...).
QString symbol(const LibrarySummary& document);
// While filtering, the folder (or project) of a document filed elsewhere than the page.
std::optional<QString> place(const ProjectListing::Row& row, const ProjectListing& listing,
                             const QString& filter);
// "Folder Notes, 3 documents", "Essay, Reading, 2 notes".
QString accessibleName(const ProjectListing::Row& row);

// What dragging `row` carries: every chosen row in page order when it is chosen, else it
// alone.
std::vector<QUuid> dragged(const QUuid& row, const ProjectListing& listing,
                           const QSet<QUuid>& chosen);
// The ids in their 36-character upper-case form, one per line, no line feed after the last.
QString dragText(const std::vector<QUuid>& ids);

} // namespace PageRowLabels

} // namespace lumera
