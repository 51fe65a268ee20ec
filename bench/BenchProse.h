#pragma once

// Made-up prose for the reading benchmarks: paragraphs of common words in sentences of varied
// length, the same text on every run.

#include "BenchSupport.h"
#include "Model/Document.h"

#include <QString>
#include <QUuid>
#include <initializer_list>
#include <vector>

namespace lumera::bench {

// Short words, the layout's usual load.
inline const std::vector<const char*> plainWords = {
    "reading", "river", "the",   "of",      "and",    "a",       "to",     "in",     "light",
    "house",   "stone", "morning", "quietly", "north", "under", "letters", "garden", "window"};
// The same with more function words, as the speed-read frames group them.
inline const std::vector<const char*> flowingWords = {
    "reading", "river", "the",   "of",    "and",     "a",       "to",      "in",
    "was",     "that",  "light", "it",    "house",   "stone",   "morning", "quietly",
    "north",   "because", "which", "under", "over",  "letters", "garden",  "window"};

struct ProseShape {
    QString title;
    int words = 0;
    int paragraphWords = 100;
    // A sentence ends after a word at odds of one in this many, and at a paragraph's end.
    int sentenceOdds = 12;
    const std::vector<const char*>* vocabulary = &plainWords;
};

inline Document prose(const ProseShape& shape) {
    Sequence random;
    Document made;
    made.id = QUuid::createUuid();
    made.title = shape.title;
    made.source.kind = Source::Kind::paste;
    const auto& vocabulary = *shape.vocabulary;
    int written = 0;
    for (int block = 0; written < shape.words; ++block) {
        QString text;
        for (int w = 0; w < shape.paragraphWords && written < shape.words; ++w, ++written) {
            QString word = QString::fromLatin1(vocabulary[std::size_t(random.below(int(vocabulary.size())))]);
            if (w == 0 || text.endsWith(u'.'))
                word[0] = word[0].toUpper();
            if (!text.isEmpty())
                text += u' ';
            text += word;
            if (random.below(shape.sentenceOdds) == 0 || w == shape.paragraphWords - 1)
                text += u'.';
        }
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(block), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
    }
    return made;
}

} // namespace lumera::bench
