#pragma once

#include "Model/Block.h"
#include "Model/Marks.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumera {

// What the Markdown path adds to cmark-gfm: footnotes, display math and SVG drawings
// rewritten into text the parser reads, and the answers the walker needs about inline
// tags, drawings and figure fences.
namespace MarkdownExtras {

struct InlineTag {
    QString name; // lower-cased
    bool closes = false;
    Marks marks;
    friend bool operator==(const InlineTag&, const InlineTag&) = default;
};

// Drawings fenced as "html-figure", "$$" math fenced as "math", footnote references raised
// and their notes gathered in a "## Notes" section at the end. Text without "$$", "[^" and
// "<svg" comes back unchanged.
QString prepared(const QString& text);

// The marks an inline HTML tag carries, or none when it carries none.
std::optional<InlineTag> inlineTag(const QString& raw);

// Whether the HTML is a drawing (svg, canvas or script) that passes the figure check.
bool draws(const QString& html);

// The figure a fence's info string names: "mermaid" or "math", in any letter case.
std::optional<Block::Embed> embed(const std::optional<QString>& fence);

// One flag per line: a fence line or a line inside a fence.
std::vector<bool> fencedLines(const QStringList& lines);

// The number in superscript digits.
QString raised(int number);

} // namespace MarkdownExtras

} // namespace lumera
