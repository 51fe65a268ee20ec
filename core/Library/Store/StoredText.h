// Stored and indexed text is kept in one normal form, so that a word typed with combining marks
// finds the same word typed precomposed.
#pragma once

#include <QString>
#include <string>

namespace lumera {

struct Document;

inline QString nfc(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// A document's search text in that form, as UTF-8, made a line at a time: a new line is a
// boundary no normal form reaches across, and a long book's whole text in UTF-16 beside its
// UTF-8 would hold it twice.
std::string searchBody(const Document& document);

} // namespace lumera
