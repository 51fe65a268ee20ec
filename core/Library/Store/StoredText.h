// Stored and indexed text is kept in one normal form, so that a word typed with combining marks
// finds the same word typed precomposed.
#pragma once

#include <QString>

namespace lumera {

inline QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace lumera
