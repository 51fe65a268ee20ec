#pragma once

// Comparison and search of texts under canonical equivalence: "é" written as one code point
// and as "e" + U+0301 are the same text. Case and spacing still count.

#include <QString>
#include <vector>

namespace lumera {

class CanonicalText {
public:
    // A half-open stretch of UTF-16 units of the original text.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        bool operator==(const Span&) const = default;
    };

    explicit CanonicalText(const QString& text);

    // Every place where `needle` stands, in increasing order of start, overlapping ones
    // included. A match never begins or ends inside a character and its combining marks.
    std::vector<Span> occurrences(const QString& needle) const;

    // The canonical decomposition (NFD) of a text; equal results mean equivalent texts.
    static QString decomposed(const QString& text);
    static bool equal(const QString& a, const QString& b);

private:
    QString nfd_;
    // For each unit of nfd_, the stretch of the original it was decomposed from.
    std::vector<Span> origin_;
};

} // namespace lumera
