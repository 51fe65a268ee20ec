#include "Import/PlainTextImporter.h"

#include "Import/Importer.h"
#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

#include <array>

namespace lumera {

namespace {

constexpr int tabStop = 4;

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

bool isBlank(const QString& line) {
    return TextLines::trimmed(line).isEmpty();
}

bool isFence(const QString& line) {
    return TextLines::trimmed(line).startsWith(QStringLiteral("```"));
}

bool isTableRow(const QString& line) {
    return TextLines::trimmed(line).startsWith(u'|');
}

qsizetype leadingSpaces(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

// Each line its own paragraph, except inside fences, right after a fence line and between
// table rows.
QString paragraphPerLine(const QStringList& lines) {
    QStringList emitted;
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        emitted << line;
        const bool fence = isFence(line);
        if (fence) inFence = !inFence;
        const bool tableContinues =
            isTableRow(line) && i + 1 < lines.size() && isTableRow(lines[i + 1]);
        if (!inFence && !fence && !tableContinues) emitted << QString();
    }
    return emitted.join(u'\n');
}

// The lines joined with line feeds, words broken by a hyphen at a line end joined again
// outside fenced code: inside it the break is the code's own ("--no-" then "backup").
QString joinBrokenWords(const QStringList& lines) {
    static const TextPattern brokenWord(QStringLiteral("(\\p{L})-\\n(\\p{Ll})"));
    QString joined;
    QString prose;
    const auto flushProse = [&] {
        if (prose.contains(QStringLiteral("-\n"))) prose = brokenWord.replaceAll(prose, "$1$2");
        joined += prose;
        prose.clear();
    };
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool fence = isFence(lines[i]);
        QString* target = &prose;
        if (fence || inFence) {
            flushProse();
            target = &joined;
        }
        *target += lines[i];
        if (i + 1 < lines.size()) *target += u'\n';
        if (fence) inFence = !inFence;
    }
    flushProse();
    return joined;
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
        column = line[i] == u'\t' ? (column / tabStop + 1) * tabStop : column + 1;
    return QString(column, u' ') + line.mid(run);
}

QStringList dedent(const QStringList& lines) {
    qsizetype smallest = -1;
    for (const QString& line : lines) {
        if (isBlank(line)) continue;
        const qsizetype count = leadingSpaces(line);
        if (smallest < 0 || count < smallest) smallest = count;
    }
    if (smallest <= 0) return lines;
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines)
        result << (line.size() < smallest ? line : line.mid(smallest));
    return result;
}

QString prepare(const QString& text) {
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    unified = MarkdownImporter::withoutFrontMatter(unified);

    QStringList lines = unified.split(u'\n');
    for (QString& line : lines)
        line = expandLeadingTabs(cleanLine(line));
    lines = dedent(lines);
    if (!Importer::looksLikeMarkdown(text)) {
        for (QString& line : lines)
            line.remove(0, leadingSpaces(line));
    }

    const QString joined = joinBrokenWords(lines);

    QStringList rejoined = joined.split(u'\n');
    // The line break that ends nearly every file is no blank line: it must not stop each line
    // from being its own paragraph.
    if (rejoined.size() > 1 && rejoined.last().isEmpty()) rejoined.removeLast();
    if (rejoined.size() < 2 || std::any_of(rejoined.begin(), rejoined.end(), isBlank))
        return joined;
    return paragraphPerLine(rejoined);
}

} // namespace PlainTextImporter

} // namespace lumera
