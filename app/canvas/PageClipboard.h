#pragma once

#include <QString>

namespace lumera {

// Copying from the page: the text replaces the clipboard's contents as plain text and as
// HTML, and the words the reader selects become the X11 PRIMARY selection that a middle
// click pastes elsewhere. A debug build whose support folder is overridden writes a file in
// that folder instead, so tests never touch the desktop's clipboards; a release build never does.
namespace PageClipboard {

inline constexpr const char* testSinkName = "com.orvanek.lumera.test";
inline constexpr const char* testSelectionSinkName = "com.orvanek.lumera.test.selection";

void put(const QString& text);
// The words selected on the page, as the PRIMARY selection where the desktop has one.
void select(const QString& text);
// The text as an HTML fragment: escaped, one paragraph per line break.
QString html(const QString& text);
// Whether copies go to the test sink in this process.
bool usesTestSink();

} // namespace PageClipboard

} // namespace lumera
