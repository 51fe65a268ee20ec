/*
 * Reads the bundled sample once for its word count and turns a count into minutes of reading.
 */
#include "setup/SampleDocument.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace lumera::SampleDocument {

// A lone dash is no word: "a - b" counts 2.
int countWords(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    int counted = 0;
    for (const QString& piece : text.split(space, Qt::SkipEmptyParts))
        if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); })) ++counted;
    return counted;
}

int words() {
    // A failed open is kept as well: the 0 stays until the process ends.
    static const int counted = [] {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return countWords(QString::fromUtf8(file.readAll()));
    }();
    return counted;
}

// 357 words give 1.5, so 2; 0 words give 0, lifted to 1.
int minutes(int words) { return std::max(1, int(std::lround(words / 238.0))); }

} // namespace lumera::SampleDocument
