#pragma once

#include <QString>
#include <QStringList>

namespace lumera {

// The line rules of the text rewrites that run before parsing.
namespace TextLines {

// Lines split at every newline character: line feed, vertical tab, form feed, carriage
// return, carriage return plus line feed (one break), U+0085, U+2028 and U+2029. Empty
// lines are kept, and a final break gives a final empty line.
QStringList split(const QString& text);

// Whether the character is one of the spaces and tabs that trimming removes: the tab and
// the Unicode space separators.
bool isHorizontalSpace(QChar c);
// `text` without spaces and tabs at either end.
QString trimmed(const QString& text);

} // namespace TextLines

} // namespace lumera
