#pragma once

#include "Quiz/QuizLibrary.h"

#include <QStringList>

namespace lumera::WriterTest {

// A sentence of filler that no test looks for: eleven plain words.
inline const QString filler = QStringLiteral("The quiet river runs past old stone walls and green fields.");

// A paragraph of exactly `words` words: the lead sentence, then filler sentences, the last
// one cut to fit.
inline QString prose(int words, const QString& lead = QString()) {
    QStringList sentences;
    int left = words;
    if (!lead.isEmpty()) {
        sentences << lead;
        left -= int(lead.split(' ', Qt::SkipEmptyParts).size());
    }
    const QStringList fillerWords = filler.chopped(1).split(' ');
    while (left > 0) {
        const int take = std::min(left, int(fillerWords.size()));
        sentences << QStringList(fillerWords.mid(0, take)).join(' ') + '.';
        left -= take;
    }
    return sentences.join(' ');
}

inline Block paragraph(int number, int words, const QString& lead = QString()) {
    return QuizTest::paragraph(number, prose(words, lead));
}

// A document of paragraphs of the given sizes, each led by its lead sentence when given.
inline Document documentOf(const std::vector<int>& sizes, const std::vector<QString>& leads = {}) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        blocks.push_back(paragraph(int(i + 1), sizes[i], i < leads.size() ? leads[i] : QString()));
    return QuizTest::document(QStringLiteral("Plants"), std::move(blocks));
}

} // namespace lumera::WriterTest
