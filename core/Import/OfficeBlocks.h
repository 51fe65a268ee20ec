#pragma once

#include "Model/Block.h"
#include "Model/Run.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// The last stage of a word-processor import: recovers structure that the file shows only by
// its looks. Items are collected for the whole document first, because headings are inferred
// by comparing each plain paragraph's font size with the size that carries most of the text.
struct OfficeBlocks {
    struct Item {
        Block::Kind kind;
        std::vector<Run> runs;
        std::optional<double> size; // prevailing font size in points, ordinary paragraphs only
        bool plain = false;         // styled only as normal or body text: takes part in inference

        friend bool operator==(const Item&, const Item&) = default;
    };

    static constexpr double headingFactor = 1.15;
    static constexpr int headingWords = 20;
    static constexpr int deepestHeading = 6;

    std::vector<Item> items;

    // The blocks of every item through a DocumentBuilder, plain paragraphs set large enough
    // turned into headings (unless the document has headings of its own).
    std::vector<Block> build() const&;
    // The same, taking each item's kind and runs out of a builder that is done with.
    std::vector<Block> build() &&;

    // A paragraph typed as a list by hand ("•\tword", "3) word"): its list kind and its runs
    // without the marker; nothing when the paragraph is no such item.
    static std::optional<std::pair<Block::Kind, std::vector<Run>>>
    typedList(const std::vector<Run>& runs);

    // The list depth of a bullet glyph, or nothing.
    static std::optional<int> bulletDepth(char32_t glyph);
};

} // namespace lumera
