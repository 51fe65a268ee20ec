/*
 * Derives plain-text file names for documents, turns blocks into text and cuts long lines into
 * pieces. names() takes its stems from slug() and settles clashes itself. Nothing is kept between
 * calls, so names are distinct only within one call of names().
 */
#include "Pages/DocumentExport.h"

#include "Model/Graphemes.h"
#include "Reading/TextFolding.h"

#include <QSet>
#include <unicode/uchar.h>

namespace lumera {

CitableDocument::CitableDocument(const Document& document)
    : id(document.id), title(document.title), url(document.source.url), blocks(document.blocks) {}

namespace DocumentExport {

namespace {

constexpr qsizetype stemLimit = 60;

// Tests the whole code point that begins at `start`, which may span two UTF-16 units.
bool isWhitespace(const QString& line, qsizetype start) {
    return u_hasBinaryProperty(UChar32(QStringView(line).mid(start).toUcs4().value(0)),
                               UCHAR_WHITE_SPACE);
}

} // namespace

QString slug(const QString& title) {
    QString stem;
    for (const char32_t scalar : TextFolding::folded(title).toUcs4()) {
        // Other characters add a hyphen only if the stem doesn't already end in one: "Q3: Plan"
        // becomes "q3-plan".
        if (scalar < 128 && TextFolding::isAlphanumeric(scalar))
            stem += QChar(char16_t(scalar));
        else if (!stem.endsWith(u'-'))
            stem += u'-';
        // Each pass adds at most one character, so the stem stops at exactly 60; trimming hyphens
        // afterwards can shorten it.
        if (stem.size() >= stemLimit) break;
    }
    qsizetype start = 0;
    qsizetype end = stem.size();
    while (start < end && stem[start] == u'-')
        ++start;
    while (end > start && stem[end - 1] == u'-')
        --end;
    const QString trimmed = stem.mid(start, end - start).toLower();
    return trimmed.isEmpty() ? QStringLiteral("document") : trimmed;
}

QStringList names(const std::vector<CitableDocument>& documents) {
    QSet<QString> given;
    QStringList result;
    for (const CitableDocument& document : documents) {
        const QString stem = slug(document.title);
        QString name = stem + QStringLiteral(".txt");
        // Checks the names given so far instead of counting stems, since a title can itself end in
        // a number: "A", "A", "A 2" give a.txt, a-2.txt and a-2-2.txt.
        for (int number = 2; given.contains(name); ++number)
            name = stem + u'-' + QString::number(number) + QStringLiteral(".txt");
        given.insert(name);
        result.append(name);
    }
    return result;
}

QString text(const Block& block) {
    switch (block.kind.which) {
    case Block::Kind::Case::table: {
        QStringList rows;
        for (const std::vector<QString>& row : block.kind.rows) {
            QStringList cells(row.begin(), row.end());
            rows.append(cells.join(QStringLiteral(" | ")));
        }
        return rows.join(u'\n');
    }
    case Block::Kind::Case::image:
        return block.kind.alt;
    case Block::Kind::Case::separator:
        return {};
    default:
        return block.text();
    }
}

QStringList wrapped(const QString& line) {
    const std::vector<qsizetype> bounds = Graphemes::bounds(line); // character starts, then end
    const std::size_t count = bounds.size() - 1;
    if (qsizetype(count) <= lineLimit) return {line};
    QStringList pieces;
    std::size_t rest = 0; // index of the rest's first character
    while (count - rest > std::size_t(lineLimit)) {
        const std::size_t windowEnd = rest + std::size_t(lineLimit);
        std::size_t cut = windowEnd;
        // Searches backwards from the window's last character. Without white space the cut stays
        // at windowEnd, in the middle of a word.
        for (std::size_t i = windowEnd; i-- > rest;)
            if (isWhitespace(line, bounds[i])) {
                cut = i;
                break;
            }
        pieces.append(line.mid(bounds[rest], bounds[cut] - bounds[rest]));
        rest = cut;
        // White space at the cut goes into neither piece. With the last blank at 790, a
        // 1000-character line gives characters 0 to 789, then 791 onward.
        while (rest < count && isWhitespace(line, bounds[rest]))
            ++rest;
    }
    // Nothing remains when the line ended in white space that was skipped, so no empty piece is
    // added.
    if (rest < count) pieces.append(line.mid(bounds[rest]));
    return pieces;
}

} // namespace DocumentExport

} // namespace lumera
