#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"
#include "Model/Newlines.h"
#include "Reading/TextPattern.h"

#include <algorithm>
#include <vector>

namespace lumera {

namespace {

constexpr qsizetype lastClosingLine = 61; // counting from 1

bool isDelimiter(const QString& line) {
    return TextLines::trimmed(line) == QStringLiteral("---");
}

// Whether the lines between the delimiters read as front matter: every non-blank line a
// key line or an indented continuation, and at least one key line.
bool isFrontMatter(const QStringList& lines, qsizetype closing) {
    static const TextPattern keyLine(QStringLiteral("^[A-Za-z_][\\w -]*:(\\s|$)"));
    static const TextPattern continuation(QStringLiteral("^\\s+(- |[\\w-]+:)"));
    static const TextPattern key(QStringLiteral("^[A-Za-z_][\\w -]*:"));
    bool anyKey = false;
    for (qsizetype i = 1; i < closing; ++i) {
        const QString& line = lines[i];
        if (TextLines::trimmed(line).isEmpty()) continue;
        if (!keyLine.foundIn(line) && !continuation.foundIn(line)) return false;
        anyKey = anyKey || key.foundIn(line);
    }
    return anyKey;
}

// The text with every line break a line feed, a carriage return and line feed as one.
QString withLineFeeds(QString text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c != u'\n' && isNewline(c); }))
        return text;
    QChar* data = text.data();
    const qsizetype size = text.size();
    qsizetype out = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = data[i];
        if (isNewline(c)) {
            if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n') ++i;
            data[out++] = u'\n';
        } else {
            data[out++] = c;
        }
    }
    text.truncate(out);
    return text;
}

} // namespace

namespace MarkdownImporter {

QString withoutFrontMatter(QString text) {
    // Cheap test first: most texts do not open with a delimiter.
    qsizetype start = 0;
    while (start < text.size() && TextLines::isHorizontalSpace(text[start]))
        ++start;
    if (!QStringView(text).mid(start).startsWith(u"---")) return text;
    // Only the opening lines can hold the block: the rest is never split.
    QStringList lines;
    std::vector<qsizetype> nextLine; // where the line after each one starts, -1 after the last
    for (qsizetype at = 0; lines.size() < lastClosingLine;) {
        qsizetype end = at;
        while (end < text.size() && !isNewline(text[end]))
            ++end;
        lines.append(text.mid(at, end - at));
        if (end == text.size()) {
            nextLine.push_back(-1);
            break;
        }
        if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
        at = end + 1;
        nextLine.push_back(at);
    }
    if (!isDelimiter(lines.front())) return text;
    qsizetype closing = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (isDelimiter(lines[i])) {
            closing = i;
            break;
        }
    }
    if (closing <= 1 || !isFrontMatter(lines, closing)) return text;
    if (nextLine[std::size_t(closing)] < 0) return QString();
    text.remove(0, nextLine[std::size_t(closing)]);
    return withLineFeeds(std::move(text));
}

} // namespace MarkdownImporter

} // namespace lumera
