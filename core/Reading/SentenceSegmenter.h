#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <vector>

struct UBreakIterator;

namespace lumera {

// Sentence boundaries of block texts. ICU's sentence rules for the root locale stand in for
// the platform tokenizer, with an initial inside a name ("Eric A. Raymond") and a title or
// abbreviation before a name or number ("Dr. Smith", "Fig. 3") kept within its sentence;
// sentence ids are stored by other records, so a change here moves them.
// One segmenter serves a whole plan build and is never shared between threads.
class SentenceSegmenter {
public:
    SentenceSegmenter();
    ~SentenceSegmenter();
    SentenceSegmenter(const SentenceSegmenter&) = delete;
    SentenceSegmenter& operator=(const SentenceSegmenter&) = delete;

    // The sentence ranges of `text`, tiling it in order; empty for an empty text.
    std::vector<TextRange> ranges(const QString& text);

private:
    UBreakIterator* iterator = nullptr;
};

} // namespace lumera
