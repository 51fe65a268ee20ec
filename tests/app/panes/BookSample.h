/*
 * Builds deterministic prose and a whole chaptered Document in memory, so that tests can count
 * rows and find places without reading a file. Blocks are appended in reading order: a part
 * heading where one is due, the chapter's heading, then a heading and one paragraph of prose for
 * each section. One running counter numbers the block ids, headings included. Two books made with
 * the same arguments hold the same blocks, though each has a fresh document id.
 */
#pragma once

// A long document laid out as a book, for the tests of the book overview.

#include "Model/Document.h"

#include <QStringList>

namespace lumera::testing {

inline QString bookProse(const QString& tag, int words) {
    static const QStringList pool = {"harbour", "lantern", "river", "quiet", "morning", "letters",
                                     "station", "garden", "voices", "winter", "market", "bridge"};
    QStringList out;
    for (int i = 0; i < words; ++i) {
        // Seven shares no factor with the pool's twelve words, so the prose goes through the whole
        // pool before it repeats. A tag of ten characters at i = 1 gives (7 + 10) % 12 = 5,
        // "letters".
        QString word = i == 0 ? tag : pool[(i * 7 + tag.size()) % pool.size()];
        if (i % 12 == 11 || i == words - 1)
            word += QLatin1Char('.');
        out << word;
    }
    return out.join(QLatin1Char(' '));
}

// `chapters` numbered chapters of `sections` sections of `words` words each, under two
// parts when `parts` is set.
inline Document book(int chapters, int sections, int words, bool parts = false) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("The Long Harbour");
    made.source.kind = Source::Kind::file;
    made.createdAt = Date{1000};
    int block = 0;
    const auto add = [&](Block::Kind kind, const QString& text) {
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(++block), kind, {Run{text}}, {}, {}, {}});
    };
    const int level = parts ? 2 : 1;
    for (int c = 1; c <= chapters; ++c) {
        // The second part begins at chapter chapters / 2 + 1, so twelve chapters split six and
        // six, while a single chapter gets Part One alone.
        if (parts && (c == 1 || c == chapters / 2 + 1))
            add(Block::Kind::heading(1), c == 1 ? QStringLiteral("Part One") : QStringLiteral("Part Two"));
        // The index is c % 5, so chapter 1 is the Slow Crossing and First comes round at chapter
        // 5.
        add(Block::Kind::heading(level), QStringLiteral("Chapter %1: The %2 Crossing").arg(c).arg(
                                             QStringList{"First", "Slow", "Bright", "Northern", "Last"}[c % 5]));
        for (int s = 1; s <= sections; ++s) {
            add(Block::Kind::heading(level + 1), QStringLiteral("Passage %1.%2").arg(c).arg(s));
            add(Block::Kind::paragraph(), bookProse(QStringLiteral("Chapter%1s%2").arg(c).arg(s), words));
        }
    }
    return made;
}

} // namespace lumera::testing
