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

// A decimal integer with an optional sign and nothing else; absent otherwise or on overflow.
std::optional<qint64> parseInteger(QStringView text);

} // namespace lumera
