#pragma once

// How speed reading groups a section's tokens into frames of one to three words: function
// words lean on their content word, an object pronoun stays with its verb, names and key
// terms stay whole, numbers, code, one-word key terms and long words stand alone, a
// heading's sentence is one frame and every card a frame of its own.

#include "Model/Marks.h"
#include "Reading/ReadingFrame.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordTagger.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

struct ReadingFrames {
    ReadingFrames() = delete;

    // One timed frame of a plain text.
    struct TextFrame {
        std::vector<QString> words;
        int head = 0; // index into words
        std::vector<Marks> marks;
        double seconds = 0;

        friend bool operator==(const TextFrame&, const TextFrame&) = default;
    };

    // The longest group, in characters, that ordinary grouping builds.
    static constexpr int maxCharacters = 15;
    // The longest group of leading function words plus a name or term.
    static constexpr int maxTermCharacters = 18;
    // A loose function word moves forward into the next frame up to this length.
    static constexpr int maxLooseCharacters = 19;
    // A word of this many letters or more stands alone.
    static constexpr int longWord = 10;
    static constexpr double headingSeconds = 0.9;

    static std::vector<ReadingFrame> frames(const ReadingPlan& plan);
    static std::vector<ReadingFrame> frames(const ReadingPlan& plan, TokenRange range);
    // Without key ideas each sentence run uses those of the section holding its first
    // token; without a range, all tokens. A range reaching outside the plan is clamped.
    static std::vector<ReadingFrame>
    frames(const ReadingPlan& plan, const std::optional<std::vector<QString>>& keyIdeas,
           std::optional<TokenRange> range,
           const WordTagger::Factory& tagger = WordTagger::standard());

    // For each frame in order, its position in the list, once per token it holds.
    static std::vector<int> index(const std::vector<ReadingFrame>& frames);

    static std::vector<TextFrame>
    frames(const QString& text, int wpm, double sentenceEnd,
           const WordTagger::Factory& tagger = WordTagger::standard());

    // Lower-cased, keeping letters, numbers and "-".
    static QString normalized(QStringView text);
};

} // namespace lumera
