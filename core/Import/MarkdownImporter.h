#pragma once

#include "Model/Block.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The one road from Markdown to blocks: CommonMark with tables, strikethrough and task
// lists, smart punctuation, a leading front matter removed, the extras of MarkdownExtras
// and a few inline HTML tags.
namespace MarkdownImporter {

// The blocks of the text, ids b1, b2, ...; never fails, and may give none.
std::vector<Block> blocks(QString markdown);

// The text without a leading front-matter block ("---", key lines, "---"), or unchanged.
QString withoutFrontMatter(QString text);

// The text with the nesting markers (">", "-", "+", "*", "1." ...) beyond the 32nd at the
// start of each line cut, and leading white space beyond 256 columns cut, or unchanged.
QString limitNesting(const QString& text);

// The range [first, second) of a line's excess nesting markers, or none.
std::optional<std::pair<qsizetype, qsizetype>> excessMarkers(const QByteArray& line);

// The blocks of raw HTML found in Markdown (HTML blocks and "html-figure" fences that are
// not drawings), as the HTML importer reads a page's body; none when it cannot be read.
std::optional<std::vector<Block>> htmlBlocks(const QString& html);

} // namespace MarkdownImporter

} // namespace lumera
