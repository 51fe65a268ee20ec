/*
 * Writes blocks as Markdown: document() walks them in order, has text() render each by its kind,
 * then indents the result to sit inside the list item it belongs to. Inline runs go through
 * inline_(), which escapes and marks them one by one, while code blocks and embeds use the block's
 * plain text. Only document() knows about nesting; it keeps the text column of each open item, and
 * text() renders every block as if it stood at the margin.
 */
#include "Model/BlockMarkdown.h"

#include <QStringList>
#include <algorithm>

namespace lumera::BlockMarkdown {

namespace {

constexpr int deepestHeading = 6;
const QString fence = QStringLiteral("```");

// Only the characters that open inline syntax are escaped; "#", ">", "-", "|" and the like
// pass through as they are.
QString escaped(const QString& text) {
    // The backslash is in the set too, so that one already in the text is not read as the start of
    // an escape.
    static const QString escapes = QStringLiteral("\\*_`[]~");
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (escapes.contains(c)) result += u'\\';
        result += c;
    }
    return result;
}

QString run(const Run& run) {
    const bool code = run.marks.contains(Marks::code);
    // Backslash escapes have no effect inside a code span, so code text goes in as it is.
    const QString body = code ? u'`' + run.text + u'`' : escaped(run.text);
    // Marks open and close on the core only: "* x*" would not read as emphasis.
    qsizetype start = 0;
    while (start < body.size() && body[start] == u' ')
        ++start;
    // An empty run or one of spaces alone has no core to mark, and returning here keeps the loop
    // below from stepping past the front.
    if (start == body.size()) return run.text;
    qsizetype end = body.size();
    while (body[end - 1] == u' ')
        --end;
    QString core = body.mid(start, end - start);
    // Each mark wraps what the earlier ones built, so the link ends up outermost: "x" with
    // emphasis, strong and a link to u becomes [***x***](u).
    if (run.marks.contains(Marks::emphasis)) core = u'*' + core + u'*';
    if (run.marks.contains(Marks::strong)) core = "**" + core + "**";
    if (run.marks.contains(Marks::strike)) core = "~~" + core + "~~";
    if (run.marks.contains(Marks::link) && run.url) core = u'[' + core + "](" + *run.url + u')';
    // The outer spaces go back outside the marks: " x " in strong becomes " **x** ".
    return body.left(start) + core + body.mid(end);
}

QString fenced(const QString& info, const QString& body) {
    return fence + info + u'\n' + body + u'\n' + fence;
}

QString tableLine(const QStringList& entries) {
    return "| " + entries.join(" | ") + " |";
}

QString alignmentEntry(const Boxed<TableDetail>& detail, qsizetype column) {
    const auto alignment = detail ? detail->alignment(column) : std::nullopt;
    if (!alignment) return QStringLiteral("---");
    switch (*alignment) {
    case TableDetail::Alignment::leading:
        return QStringLiteral(":---");
    case TableDetail::Alignment::center:
        return QStringLiteral(":---:");
    case TableDetail::Alignment::trailing:
        return QStringLiteral("---:");
    }
    return QStringLiteral("---");
}

QString table(const std::vector<std::vector<QString>>& rows,
              const Boxed<TableDetail>& detail) {
    if (rows.empty()) return {};
    auto line = [&](std::size_t r) {
        QStringList cells;
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const QString& plain = rows[r][c];
            const auto runs =
                detail ? detail->runs(static_cast<qsizetype>(r), static_cast<qsizetype>(c), plain)
                       : std::nullopt;
            QString cell = runs ? inline_(*runs) : plain;
            // Bars are escaped after the inline marks are written, so one inside a code span or a
            // link address cannot end the cell either.
            cells << cell.replace(u'|', QStringLiteral("\\|"));
        }
        return tableLine(cells);
    };
    QStringList alignments;
    // The header row sets the width, because GitHub-flavoured Markdown accepts a table only when
    // this line has as many entries as the header.
    for (std::size_t c = 0; c < rows.front().size(); ++c)
        alignments << alignmentEntry(detail, static_cast<qsizetype>(c));
    QStringList lines{line(0), tableLine(alignments)};
    for (std::size_t r = 1; r < rows.size(); ++r)
        lines << line(r);
    return lines.join(u'\n');
}

// document() measures this marker to find where an item's text starts, so the checkbox stays out
// of it and is added in listItem().
QString itemMarker(const Block& block) {
    const auto& ordinal = block.kind.ordinal;
    return ordinal ? QString::number(*ordinal) + ". " : QStringLiteral("- ");
}

QString listItem(const Block& block) {
    QString marker = itemMarker(block);
    if (block.checked) marker += *block.checked ? "[x] " : "[ ] ";
    return marker + inline_(block.runs);
}

// Every line that has text moved right by `by` spaces; blank lines stay empty.
QString indentedUnderItem(const QString& markdown, int by) {
    if (by <= 0) return markdown;
    const QString pad(by, u' ');
    QStringList lines = markdown.split(u'\n');
    for (QString& line : lines)
        if (!line.isEmpty()) line.prepend(pad);
    return lines.join(u'\n');
}

QString embed(const Block& block) {
    switch (block.kind.embedKind) {
    case Block::Embed::html:
        // HTML stands raw in Markdown; the other two kinds need a fence whose info word tells them
        // apart from plain code.
        return block.text();
    case Block::Embed::math:
        return fenced(QStringLiteral("math"), block.text());
    case Block::Embed::mermaid:
        return fenced(QStringLiteral("mermaid"), block.text());
    }
    return block.text();
}

} // namespace

QString inline_(const std::vector<Run>& runs) {
    QString result;
    for (const auto& each : runs)
        result += run(each);
    return result;
}

QString text(const Block& block) {
    using Case = Block::Kind::Case;
    const auto& kind = block.kind;
    switch (kind.which) {
    case Case::heading: {
        // Markdown has heading levels 1 to 6 only, so a level of 0 is written as "#" and 9 as
        // "######".
        const int level = std::clamp(kind.level, 1, deepestHeading);
        return QString(level, u'#') + u' ' + inline_(block.runs);
    }
    case Case::paragraph:
        return inline_(block.runs);
    case Case::quote:
        return "> " + inline_(block.runs);
    case Case::listItem:
        return listItem(block);
    case Case::code:
        return fenced(kind.language.value_or(QString()), block.text());
    case Case::embed:
        return embed(block);
    case Case::image:
        // Without an asset the image keeps its alt text and gets an empty address.
        return "![" + kind.alt + "](" + (block.asset ? block.asset->source : QString()) + u')';
    case Case::table:
        return table(kind.rows, block.table);
    case Case::separator:
        return QStringLiteral("---");
    }
    return inline_(block.runs);
}

QString document(const std::vector<Block>& blocks) {
    QStringList written;
    std::vector<int> columns; // where the text of the open item at each depth starts
    for (const Block& block : blocks) {
        const auto& kind = block.kind;
        int indent = 0;
        if (kind.is(Block::Kind::Case::listItem)) {
            // An item deeper than any open one can only nest one level further.
            const auto depth = std::min(std::size_t(std::max(kind.depth, 0)), columns.size());
            // After a "- " item at depth 0 the column is 2; a "10. " item at depth 1 is then
            // indented by 2 and records 2 + 4 = 6 for the blocks under it.
            indent = depth == 0 ? 0 : columns[depth - 1];
            // Closes the items at this depth and deeper; depth is at most the current size, so
            // this never adds a column.
            columns.resize(depth);
            columns.push_back(indent + int(itemMarker(block).size()));
        } else if (kind.takesListDepth() && kind.listDepth && *kind.listDepth >= 0 &&
                   std::size_t(*kind.listDepth) < columns.size()) {
            // A block inside an item lines up with that item's text. Deeper items close, but the
            // item itself stays open for the blocks that follow.
            indent = columns[std::size_t(*kind.listDepth)];
            columns.resize(std::size_t(*kind.listDepth) + 1);
        } else {
            // Any other block ends the list, so an item after it starts again at the margin,
            // whatever depth it names.
            columns.clear();
        }
        // The indent is applied to the finished text, so every line of a fence or table moves
        // together.
        written << indentedUnderItem(text(block), indent);
    }
    return written.join(QStringLiteral("\n\n"));
}

} // namespace lumera::BlockMarkdown
