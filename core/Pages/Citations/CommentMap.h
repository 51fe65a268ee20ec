#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// Which stretches of which lines of a source file are comments, found in one pass that steps
// over strings, with the comment syntax its name chooses; a file of no known kind is judged
// line by line by how each line begins.
struct CommentMap {
    // The comment syntax of one family of files.
    struct Syntax {
        std::vector<QString> lineMarkers;
        std::vector<std::pair<QString, QString>> blockPairs; // opening, closing; not nested
        std::vector<QString> quotes;     // strings that end with their line at the latest
        std::vector<QString> longQuotes; // strings that run across lines
        std::vector<QString> docQuotes;  // stretches across lines that count as comments
        bool markerNeedsSpace = false;   // a marker inside a line needs a space or tab before it
    };

    // Line index (from 0) -> half-open UTF-16 ranges, in the order found.
    std::map<qsizetype, std::vector<TextRange>> spans;

    CommentMap() = default;
    CommentMap(const QString& path, const QStringList& lines);

    static std::optional<Syntax> syntax(const QString& path);
    // Whether any comment on the line overlaps the range.
    bool overlaps(qsizetype line, TextRange range) const;

private:
    void scan(const QStringList& lines, const Syntax& syntax);
    void fallback(const QStringList& lines);
    void add(qsizetype line, TextRange range);
};

} // namespace lumera
