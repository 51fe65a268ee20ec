#pragma once

#include "Model/Block.h"

#include <QString>
#include <set>
#include <vector>

namespace lumera {

namespace PDFImporter {

// One line of plain text with its font size (0 when unknown): a page's text layer or its
// recognised text. Empty text separates paragraphs.
struct Line {
    QString text;
    double size = 0;

    friend bool operator==(const Line&, const Line&) = default;
};

using Page = std::vector<Line>;

// Paragraphs and headings of two levels from pages of plain lines, without the running heads,
// feet and page numbers at the pages' edges.
std::vector<Block> blocks(const std::vector<Page>& pages);

// The edge keys (digits as "#", lower case) that come back at the edges of at least half of
// the pages; none with fewer than three pages.
std::set<QString> repeatedEdgeLines(const std::vector<Page>& pages);

// A line's text with its runs of digits as "#", lower-cased.
QString edgeKey(const QString& text);

} // namespace PDFImporter

} // namespace lumera
