#pragma once

// The in-page steps speed reading shows for a card: the label of a figure or image, each
// command line whole, or the frames of each row of a table of sentences.

#include "Model/Block.h"
#include "Model/Marks.h"
#include "Reading/WordTagger.h"

#include <QString>
#include <vector>

namespace lumera {

struct InlineFrame {
    enum class Style {
        frame, // an ordinary frame of a few words
        whole, // a line shown whole
        label  // one label standing for the whole block
    };

    std::vector<QString> words;
    int head = 0;             // index into words
    std::vector<Marks> marks; // one per word; empty for a label
    QString pin;              // shown above the step; empty for none
    Style style = Style::frame;
    double seconds = 0;

    // The shortest time a frame that ends a sentence stays on screen.
    static constexpr double sentenceEndFloor = 0.4;
    // Seconds a figure's or image's label stays.
    static constexpr double labelSeconds = 0.9;

    // The block's steps in order, possibly none.
    static std::vector<InlineFrame>
    steps(const Block& block, int wpm, const WordTagger::Factory& tagger = WordTagger::standard());

    friend bool operator==(const InlineFrame&, const InlineFrame&) = default;
};

} // namespace lumera
