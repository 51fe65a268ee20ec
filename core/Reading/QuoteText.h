#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace lumera {

// A run of lines cut down to its non-whitespace characters, one space wherever the lines had
// any whitespace between them, each kept character remembering where it stood. Quotes rarely
// keep their source's line breaks or indentation, so both sides are compared in this form.
struct QuoteText {
    struct Place {
        int line = 0;        // position in the lines the text was built from
        qsizetype start = 0; // UTF-16 offset in that line
        qsizetype end = 0;   // exclusive
        friend bool operator==(const Place&, const Place&) = default;
    };
    // Half-open range of indexes into `characters`.
    struct Range {
        qsizetype start = 0;
        qsizetype end = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    std::vector<QString> characters;          // user-perceived characters
    std::vector<std::optional<Place>> places; // none for a space standing in for whitespace

    QuoteText() = default;
    explicit QuoteText(std::span<const QString> lines);
    explicit QuoteText(const QStringList& lines);

    // The first place the quote's characters stand here, comparing under canonical equivalence.
    std::optional<Range> firstRange(const QuoteText& quote) const;
    // The line of the first placed character of the range.
    std::optional<int> line(Range range) const;
    // Per line, from the first to the last matched character on it.
    std::map<int, TextRange> ranges(Range range) const;

private:
    // Canonical composed form of each character, so comparing is plain string equality.
    std::vector<QString> keys_;
};

} // namespace lumera
