#include "Import/MarkdownImporter.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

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

} // namespace

namespace MarkdownImporter {

QString withoutFrontMatter(const QString& text) {
    // Cheap test first: most texts do not open with a delimiter.
    qsizetype start = 0;
    while (start < text.size() && TextLines::isHorizontalSpace(text[start]))
        ++start;
    if (!QStringView(text).mid(start).startsWith(u"---")) return text;
    const QStringList lines = TextLines::split(text);
    if (!isDelimiter(lines.front())) return text;
    qsizetype closing = -1;
    for (qsizetype i = 1; i < std::min<qsizetype>(lines.size(), lastClosingLine); ++i) {
        if (isDelimiter(lines[i])) {
            closing = i;
            break;
        }
    }
    if (closing <= 1 || !isFrontMatter(lines, closing)) return text;
    return lines.mid(closing + 1).join(u'\n');
}

} // namespace MarkdownImporter

} // namespace lumera
