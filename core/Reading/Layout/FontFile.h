#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lumera {

// Rewriting a shipped font file so the font system can hold it apart from its twins: the
// script subsets of a face share its family name, and the font system keeps one file per
// family and style.
namespace FontFile {

// The plain font (TrueType or OpenType tables) a WOFF file wraps; nothing for a file that
// is not WOFF or whose tables do not inflate to their stated sizes.
std::optional<QByteArray> unwrapped(const QByteArray& woff);

// A table of a plain font, by its four-letter tag; nothing when the font lacks it or its
// directory cannot be read.
std::optional<QByteArray> table(const QByteArray& font, const char (&tag)[5]);

// A plain font whose family names (name ids 1 and 16) are `family` and whose style names
// (ids 2 and 17) are `style`; nothing when its tables cannot be read.
std::optional<QByteArray> renamed(const QByteArray& font, const QString& family, const QString& style);

} // namespace FontFile

} // namespace lumera
