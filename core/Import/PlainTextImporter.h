#pragma once

#include <QString>

namespace lumera {

// Rewrites plain text (files, captured and pasted text, preformatted prose) before it is
// parsed as Markdown, so that it reads as its writer meant it.
namespace PlainTextImporter {

// Line feeds only, front matter, transcript markers and trailing white space removed,
// leading tabs expanded, common indentation removed (all indentation when the text does
// not look like Markdown), words broken at line ends joined, and every line its own
// paragraph when the text has no blank line. Never fails.
QString prepare(QString text);

// The line with its leading tabs expanded to stops every 4 columns.
QString expandLeadingTabs(const QString& line);

} // namespace PlainTextImporter

} // namespace lumera
