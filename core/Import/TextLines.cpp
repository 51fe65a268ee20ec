/*
 * Splits text into lines and trims spaces and tabs, both by scanning character by character and
 * copying out the pieces with `mid`.
 */
#include "Import/TextLines.h"

#include "Model/Newlines.h"

namespace lumera {

namespace TextLines {

QStringList split(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (!isNewline(c)) continue;
        lines.append(text.mid(start, i - start));
        // Steps over the line feed of a pair, so "a\r\nb" gives two lines and not an empty one
        // between.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.mid(start));
    return lines;
}

bool isHorizontalSpace(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isHorizontalSpace(text[begin]))
        ++begin;
    // Stops at `begin`, so text of spaces alone comes out empty.
    while (end > begin && isHorizontalSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace TextLines

} // namespace lumera
