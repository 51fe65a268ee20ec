#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace lumera {

// White space and new lines as trimming sees them: the separators of category Z, tab,
// U+000A to U+000D and U+0085.
bool isWhiteOrNewline(char16_t unit);

// The text without white space and new lines at either end.
QString trimmedWhite(QStringView text);

// The same for `length` characters of `text` from `position`, sharing the characters of
// `text` rather than copying them: a long book's sentences would otherwise hold its text a
// second time. Like every string it is read by its size; the characters after it are the
// rest of `text`.
QString trimmedWhiteShared(const QString& text, qsizetype position, qsizetype length);

// A decimal integer with an optional sign and nothing else; absent otherwise or on overflow.
std::optional<qint64> parseInteger(QStringView text);

} // namespace lumera
