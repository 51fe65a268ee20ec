#pragma once

// Small documents for reading plan tests: blocks by kind and prose of a chosen length.

#include "Reading/ReadingPlan.h"

#include <QStringList>
#include <initializer_list>
#include <vector>

namespace lumera::PlanTest {

inline Block block(Block::Kind kind, QString text = {}) {
    Block made;
    made.kind = std::move(kind);
    if (!text.isEmpty()) made.runs.push_back(Run{std::move(text)});
    return made;
}
inline Block paragraph(QString text) {
    return block(Block::Kind::paragraph(), std::move(text));
}
inline Block heading(int level, QString text) {
    return block(Block::Kind::heading(level), std::move(text));
}
inline Block table(std::vector<std::vector<QString>> rows) {
    return block(Block::Kind::table(std::move(rows)));
}
inline Block separator() {
    return block(Block::Kind::separator());
}

// Blocks numbered b1, b2, … in order.
inline Document document(std::vector<Block> blocks) {
    Document made;
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i].id = QStringLiteral("b%1").arg(i + 1);
    made.blocks = std::move(blocks);
    return made;
}

// `words` words in sentences of `perSentence` words ("Lorem word word … word."), so that
// every sentence begins with a capital letter and ends with a full stop.
inline QString prose(int words, int perSentence = 20) {
    QStringList parts;
    for (int i = 0; i < words; ++i) {
        QString word = i % perSentence == 0 ? QStringLiteral("Lorem") : QStringLiteral("ipsum");
        if (i % perSentence == perSentence - 1 || i + 1 == words) word += QLatin1Char('.');
        parts.push_back(word);
    }
    return parts.join(QLatin1Char(' '));
}

// One paragraph per entry, each of that many words.
inline Document paragraphs(std::initializer_list<int> sizes) {
    std::vector<Block> blocks;
    for (int size : sizes)
        blocks.push_back(paragraph(prose(size)));
    return document(std::move(blocks));
}

inline ReadingPlan plan(Document document, ReadingPlan::Options options = {},
                        bool usesSectionPlan = true) {
    return ReadingPlan(std::move(document), options, usesSectionPlan);
}

inline std::vector<int> sectionWords(const ReadingPlan& plan) {
    std::vector<int> words;
    for (const auto& section : plan.sections)
        words.push_back(section.wordCount);
    return words;
}

inline std::vector<int> sectionEnds(const ReadingPlan& plan) {
    std::vector<int> ends;
    for (const auto& section : plan.sections)
        ends.push_back(section.tokens.upper);
    return ends;
}

} // namespace lumera::PlanTest
