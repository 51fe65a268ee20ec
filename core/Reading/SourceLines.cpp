/*
 * Cuts the raw bytes first and decodes each piece by itself, as a line feed byte never occurs
 * inside a multi-byte UTF-8 sequence.
 */
#include "Reading/SourceLines.h"

namespace lumera::SourceLines {

QStringList split(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype feed = bytes.indexOf('\n', start);
        const qsizetype end = feed < 0 ? bytes.size() : feed;
        // QString::fromUtf8 replaces each ill-formed sequence with U+FFFD.
        lines.append(QString::fromUtf8(bytes.constData() + start, end - start));
        if (feed < 0) break;
        start = feed + 1;
    }
    // The loop appends before it can break, so last() has an element; "a\n\n" gives "a" and one
    // empty line.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace lumera::SourceLines
