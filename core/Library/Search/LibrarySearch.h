#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// Free search text made into the pieces of an FTS5 MATCH. Pure functions.
namespace LibrarySearch {

// One word, or the text between quotation marks.
struct Term {
    QString text; // trimmed, never empty
    bool isPhrase = false;
    friend bool operator==(const Term&, const Term&) = default;
};

// Every control character made a space, then canonical composition (NFC).
QString cleaned(const QString& text);
// Words and phrases in order; any of six double quotation marks opens or closes a phrase, and a
// phrase never closed runs to the end.
std::vector<Term> terms(const QString& text);
// Whether the text holds a letter, a number or a private-use character.
bool hasToken(const QString& text);
// Every searchable term quoted and required, words as prefixes; none when nothing is left.
std::optional<QString> ftsQuery(const QString& text);

} // namespace LibrarySearch

} // namespace lumera
