#pragma once

#include "Model/Block.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// How a block reads: prose, a heading, a labelled list item, a callout, a command to type,
// a table of figures or of sentences, and so on. Classifies only; draws nothing.
struct BlockShape {
    enum class Case {
        listItem,
        callout,
        embed,
        prose,
        heading,
        quote,
        dataTable,
        proseTable,
        command,
        code,
        image,
        separator
    };

    // Inclusive bounds on a count.
    struct Bounds {
        int lower;
        int upper;
        constexpr bool contains(int value) const { return value >= lower && value <= upper; }
    };

    // A body cell longer than this many characters makes a narrow table prose.
    static constexpr int proseCell = 40;
    // A table with more columns than this is never prose.
    static constexpr int proseColumns = 3;
    // A code block with more lines than this is code.
    static constexpr int commandLines = 2;
    // A code block with a line longer than this many characters is code.
    static constexpr int commandWidth = 48;
    // The number of words a list-item label may have.
    static constexpr Bounds labelWords{1, 5};
    // The callout words, in the order they are tried.
    static const std::vector<QString>& calloutWords();

    Case which = Case::prose;
    // listItem: the label, when the item opens with one; callout: the callout word.
    std::optional<QString> label;
    // UTF-16 units from the start of the block's text past the label and the punctuation
    // and white space after it, so the rest of the text starts there; 0 without a label.
    int labelLength = 0;
    Block::Embed embedKind = Block::Embed::mermaid; // embed

    BlockShape() = default;
    explicit BlockShape(const Block& block);

    static BlockShape of(Case which);
    static BlockShape listItem(std::optional<QString> label, int labelLength);
    static BlockShape callout(QString label, int labelLength);
    static BlockShape embed(Block::Embed kind);

    bool is(Case c) const { return which == c; }

    struct Label {
        QString text;
        int length = 0;
        friend bool operator==(const Label&, const Label&) = default;
    };
    // The lead label of a text ("Step 2: open the file" gives "Step 2", 8), or none.
    // (Named apart from the `label` member, which C++ cannot share a name with.)
    static std::optional<Label> labelOf(const QString& text);
    // Whether the rows of a table, the first being the header, read as prose.
    static bool isProse(const std::vector<std::vector<QString>>& rows);

    // Same case and equal payload of that case; members of other cases do not count.
    friend bool operator==(const BlockShape& a, const BlockShape& b);
};

// The word shown for an embed: "Diagram", "Math" or "Figure".
QString label(Block::Embed embed);

} // namespace lumera
