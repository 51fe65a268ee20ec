#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"

namespace lumera {

namespace {

constexpr int maxMarkers = 32;
// Leading white space, in columns, beyond which a line is no deeper. The parser checks every
// open container on every line, so lines indented ever deeper (a list nested ten thousand
// levels with tabs) take time that grows with the square of the text; at this bound a list
// still nests a hundred levels.
constexpr int deepestIndent = 256;
constexpr int tabStop = 4;

int afterWhite(QChar c, int column) {
    return c == u'\t' ? (column / tabStop + 1) * tabStop : column + 1;
}

// The line with its leading white space cut to `deepestIndent` columns, or unchanged.
QString cappedIndent(const QString& line) {
    int column = 0;
    qsizetype at = 0;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t') && column <= deepestIndent)
        column = afterWhite(line[at++], column);
    if (column <= deepestIndent) return line;
    while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
        ++at;
    return QString(deepestIndent, u' ') + line.mid(at);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The position just after a nesting marker that starts at `at`, or -1.
qsizetype marker(const QByteArray& line, qsizetype at) {
    const qsizetype size = line.size();
    if (at >= size) return -1;
    const char c = line[at];
    if (c == '>') return at + 1;
    if ((c == '-' || c == '+' || c == '*') && at + 1 < size && isBlank(line[at + 1])) return at + 1;
    qsizetype end = at;
    while (end < size && end - at < 10 && line[end] >= '0' && line[end] <= '9')
        ++end;
    const qsizetype digits = end - at;
    if (digits < 1 || digits > 9 || end + 1 >= size) return -1;
    if ((line[end] == '.' || line[end] == ')') && isBlank(line[end + 1])) return end + 1;
    return -1;
}

} // namespace

namespace MarkdownImporter {

std::optional<std::pair<qsizetype, qsizetype>> excessMarkers(const QByteArray& line) {
    qsizetype at = 0;
    int count = 0;
    qsizetype cutFrom = -1;
    for (;;) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        const qsizetype after = marker(line, at);
        if (after < 0) break;
        if (++count == maxMarkers + 1) cutFrom = at;
        at = after;
    }
    if (cutFrom < 0) return std::nullopt;
    return std::make_pair(cutFrom, at);
}

QString limitNesting(const QString& text) {
    // Most texts have no line with 33 markers; a cheap count of marker characters per line
    // first. Lines cut at line feeds only are never shorter than the real ones, so the count
    // errs on the safe side.
    qsizetype candidates = 0;
    bool anyCandidateLine = false;
    int indent = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r') {
            candidates = 0;
            indent = 0;
            leading = true;
            continue;
        }
        if (leading && (c == u' ' || c == u'\t'))
            anyCandidateLine = anyCandidateLine || (indent = afterWhite(c, indent)) > deepestIndent;
        else
            leading = false;
        if (c == u'>' || c == u'-' || c == u'+' || c == u'*' || c == u'.' || c == u')')
            anyCandidateLine = anyCandidateLine || ++candidates > maxMarkers;
    }
    if (!anyCandidateLine) return text;

    const QStringList lines = TextLines::split(text);
    QStringList out;
    out.reserve(lines.size());
    bool cut = false;
    for (const QString& whole : lines) {
        const QString line = cappedIndent(whole);
        cut = cut || line.size() != whole.size();
        qsizetype first = 0;
        while (first < line.size() && (line[first] == u' ' || line[first] == u'\t'))
            ++first;
        const QChar opening = first < line.size() ? line[first] : QChar();
        if (opening != u'>' && opening != u'-' && opening != u'+' && opening != u'*' &&
            !(opening >= u'0' && opening <= u'9')) {
            out << line;
            continue;
        }
        QByteArray bytes = line.toUtf8();
        const auto excess = excessMarkers(bytes);
        if (!excess) {
            out << line;
            continue;
        }
        bytes.remove(excess->first, excess->second - excess->first);
        out << QString::fromUtf8(bytes);
        cut = true;
    }
    return cut ? out.join(u'\n') : text;
}

} // namespace MarkdownImporter

} // namespace lumera
