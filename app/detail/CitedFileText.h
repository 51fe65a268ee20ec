#pragma once

#include "Model/SourceRef.h"
#include "Model/TextRange.h"
#include "Pages/Citations/CitedLines.h"
#include "Pages/Citations/PageFreshness.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <set>

namespace lumera {

// The words and choices of a cited file block, apart from any widget.
namespace CitedFileText {

// Indentation deeper than this many columns is shown this deep.
inline constexpr int deepestIndent = 12;
inline constexpr int tabColumns = 4;

// "Code · quote found when this page was written", then what changed since, when anything.
QStringList statusLines(const SourceRef& source, const std::optional<PageFreshness::State>& state);
// The check failed, or the cited lines changed or vanished; a moved quote is not a flag.
bool isFlagged(const SourceRef& source, const std::optional<PageFreshness::State>& state);
// The lines to mark as changed.
std::set<qint64> changedLines(const std::optional<PageFreshness::State>& state);
// Line numbers are left out for the text of a converted document.
bool numbered(const SourceRef& source);
// Prose wraps; code keeps its lines and scrolls sideways.
bool wraps(const SourceRef& source);
// Whether the reason nothing can be shown is said again under the status lines: not when
// they already end with it, nor when they say the file is gone.
bool showsReason(const QString& reason, const QStringList& status,
                 const std::optional<PageFreshness::State>& state);
// The file "Show in Files" selects: the converted document itself when there is one.
std::optional<QString> revealPath(const SourceRef& source, const std::optional<QString>& folder);

// The columns of the leading spaces and tabs, a tab counting 4, at most 12.
int indentWidth(const QString& text);
// A line as the view sets it: its leading spaces and tabs gone (the indent stands for them),
// the quote's range moved with its characters; a blank line keeps a single space.
struct Shown {
    QString text;
    std::optional<TextRange> quote;
    friend bool operator==(const Shown&, const Shown&) = default;
};
Shown shown(const CitedLines::Line& line);

} // namespace CitedFileText

} // namespace lumera
