#pragma once

#include <QString>

namespace lumera {

// The document the first run offers to read, shipped inside the program.
namespace SampleDocument {

inline const QString title = QStringLiteral("Why some customers got two receipts");
inline const QString resource = QStringLiteral(":/Sample/Why some customers got two receipts.md");

// Pieces between white space that hold at least one letter or digit.
int countWords(const QString& text);
// The sample's words, read once per process; 0 when it cannot be read.
int words();
// At least a minute, at 238 words a minute, halves rounded up.
int minutes(int words);

} // namespace SampleDocument

} // namespace lumera
