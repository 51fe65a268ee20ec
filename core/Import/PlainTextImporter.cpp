#include "Import/PlainTextImporter.h"

#include "Import/Importer.h"
#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumera {

namespace {

constexpr int plainTabStop = 4;

// Agent transcripts open their lines with these; tested in this order.
const std::array<QString, 3>& transcriptMarkers() {
    static const std::array<QString, 3> markers{
        QStringLiteral("\u23FA "), QStringLiteral("\u25CF "), QStringLiteral("\u23BF ")};
    return markers;
}

QString cleanLine(QString line) {
    for (const QString& marker : transcriptMarkers()) {
        if (!TextLines::trimmed(line).startsWith(marker)) continue;
        line.remove(line.indexOf(marker), marker.size());
    }
    static const TextPattern trailing(QStringLiteral("\\s+$"));
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1].isSpace()))
        --end;
    if (end == line.size()) return line;
    return trailing.replaceAll(line, QString());
}

bool isHorizontalSpaceOnly(QStringView line) {
    return std::all_of(line.begin(), line.end(), TextLines::isHorizontalSpace);
}

QStringView trimmed(QStringView line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && TextLines::isHorizontalSpace(line[begin]))
        ++begin;
    while (end > begin && TextLines::isHorizontalSpace(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

bool isFence(QStringView line) {
    return trimmed(line).startsWith(u"```");
}

bool isTableRow(QStringView line) {
    return trimmed(line).startsWith(u'|');
}

qsizetype leadingSpaces(QStringView line) {
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

// Calls `each` with every line of the text split at line feeds, and whether it is the last.
template <typename Each>
void forEachLine(QStringView text, Each&& each) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) {
            each(text.mid(start), true);
            return;
        }
        each(text.mid(start, end - start), false);
        start = end + 1;
    }
}

// Line feeds only: a carriage return, alone or before a line feed, ends a line. In place
// when the text is not shared.
void unifyLineEnds(QString& text) {
    if (!text.contains(u'\r')) return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
}

// Each line without transcript markers and trailing white space, its leading tabs
// expanded; `smallest` becomes the indentation the non-blank lines share, -1 when none is.
QString cleanedLines(QString text, qsizetype& smallest) {
    QString cleaned;
    cleaned.reserve(text.size());
    smallest = -1;
    forEachLine(text, [&](QStringView view, bool last) {
        const QString line = PlainTextImporter::expandLeadingTabs(cleanLine(view.toString()));
        if (!isHorizontalSpaceOnly(line)) {
            const qsizetype count = leadingSpaces(line);
            if (smallest < 0 || count < smallest) smallest = count;
        }
        cleaned += line;
        if (!last) cleaned += u'\n';
    });
    return cleaned;
}

// The lines without their shared indentation (without all of it when `allIndentation`),
// words broken by a hyphen at a line end joined again outside fenced code: inside it the
// break is the code's own ("--no-" then "backup"). Prose goes to the join in stretches that
// end at a line without a final hyphen, where no broken word can span the cut.
QString dedentedAndJoined(QString text, qsizetype smallest, bool allIndentation) {
    static const TextPattern brokenWord(QStringLiteral("(\\p{L})-\\n(\\p{Ll})"));
    QString joined;
    joined.reserve(text.size());
    QString prose;
    const auto flushProse = [&] {
        if (prose.contains(QStringLiteral("-\n"))) prose = brokenWord.replaceAll(prose, "$1$2");
        joined += prose;
        prose.clear();
    };
    bool inFence = false;
    forEachLine(text, [&](QStringView line, bool last) {
        if (smallest > 0 && line.size() >= smallest) line = line.mid(smallest);
        if (allIndentation) line = line.mid(leadingSpaces(line));
        const bool fence = isFence(line);
        if (fence || inFence) {
            flushProse();
            joined += line;
            if (!last) joined += u'\n';
        } else {
            prose += line;
            if (!last) prose += u'\n';
            if (!line.endsWith(u'-')) flushProse();
        }
        if (fence) inFence = !inFence;
    });
    flushProse();
    return joined;
}

// Each line its own paragraph, except inside fences, right after a fence line and between
// table rows; unchanged when the text has a blank line or fewer than two lines. The line
// break that ends nearly every file is no blank line.
QString paragraphPerLine(QString text) {
    std::vector<QStringView> lines;
    forEachLine(text, [&](QStringView line, bool) { lines.push_back(line); });
    if (lines.size() > 1 && lines.back().isEmpty()) lines.pop_back();
    if (lines.size() < 2 || std::any_of(lines.begin(), lines.end(), isHorizontalSpaceOnly))
        return text;
    QString emitted;
    emitted.reserve(text.size() + qsizetype(lines.size()) * 2);
    bool inFence = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QStringView line = lines[i];
        if (i > 0) emitted += u'\n';
        emitted += line;
        const bool fence = isFence(line);
        if (fence) inFence = !inFence;
        const bool tableContinues =
            isTableRow(line) && i + 1 < lines.size() && isTableRow(lines[i + 1]);
        if (!inFence && !fence && !tableContinues) emitted += u'\n';
    }
    return emitted;
}

} // namespace

namespace PlainTextImporter {

QString expandLeadingTabs(const QString& line) {
    qsizetype run = 0;
    bool anyTab = false;
    while (run < line.size() && (line[run] == u' ' || line[run] == u'\t')) {
        anyTab = anyTab || line[run] == u'\t';
        ++run;
    }
    if (!anyTab) return line;
    int column = 0;
    for (qsizetype i = 0; i < run; ++i)
        column = line[i] == u'\t' ? (column / plainTabStop + 1) * plainTabStop : column + 1;
    return QString(column, u' ') + line.mid(run);
}

QString prepare(QString text) {
    // Asked of the text as given, before any rewrite.
    const bool markdown = Importer::looksLikeMarkdown(text);
    unifyLineEnds(text);
    qsizetype smallest = -1;
    text = cleanedLines(MarkdownImporter::withoutFrontMatter(std::move(text)), smallest);
    text = dedentedAndJoined(std::move(text), smallest, !markdown);
    return paragraphPerLine(std::move(text));
}

} // namespace PlainTextImporter

} // namespace lumera
