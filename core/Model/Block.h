#pragma once

#include "Model/Boxed.h"
#include "Model/Hashing.h"
#include "Model/ImageAsset.h"
#include "Model/JsonCoding.h"
#include "Model/Run.h"
#include "Model/TableDetail.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace lumera {

struct BlockShape;

// One block of a document: its kind with payload, and its text as styled runs.
struct Block {
    // A figure drawn from markup held in the block's single run.
    enum class Embed { mermaid, math, html };

    // What the block is. `which` names the case; only that case's payload members count
    // (make values with the factories: Kind::heading(2), Kind::listItem(0, 3), ...).
    struct Kind {
        enum class Case {
            paragraph,
            heading,
            listItem,
            quote,
            code,
            table,
            separator,
            image,
            embed
        };

        Case which = Case::paragraph;
        int level = 0;                          // heading: 1 is the top level
        int depth = 0;                          // listItem: 0 for an outermost list
        Embed embedKind = Embed::mermaid;       // embed; beside the other small members
        std::optional<int> listDepth; // paragraph, quote, code, table, image: inside a list item of this depth
        std::optional<int> ordinal;             // listItem: number in a numbered list
        std::optional<QString> language;        // code
        std::vector<std::vector<QString>> rows; // table: plain cell texts, row by row
        QString alt;                            // image

        static Kind paragraph(std::optional<int> listDepth = std::nullopt);
        static Kind heading(int level);
        static Kind listItem(int depth, std::optional<int> ordinal = std::nullopt);
        static Kind quote(std::optional<int> listDepth = std::nullopt);
        static Kind code(std::optional<QString> language = std::nullopt,
                         std::optional<int> listDepth = std::nullopt);
        static Kind table(std::vector<std::vector<QString>> rows, std::optional<int> listDepth = std::nullopt);
        static Kind separator();
        static Kind image(QString alt, std::optional<int> listDepth = std::nullopt);
        static Kind embed(Embed kind);

        bool is(Case c) const { return which == c; }
        // The cases that may stand inside a list item after its text.
        bool takesListDepth() const;

        // Same case and equal payload of that case; members of other cases do not count.
        friend bool operator==(const Kind& a, const Kind& b);
    };

    QString id; // "b" followed by a decimal number, unique within the document
    Kind kind;
    std::vector<Run> runs;
    std::optional<bool> checked;      // task-list items only
    // Few blocks have either: a long document's blocks are kept several times over.
    Boxed<TableDetail> table; // styled cells and alignments, when a table needs them
    Boxed<ImageAsset> asset;  // image blocks whose source is known

    // The runs' texts joined: positions in a block are UTF-16 offsets into this.
    QString text() const;
    bool isHeading() const { return kind.is(Kind::Case::heading); }
    // The blocks read word by word: paragraphs, headings, list items and quotes.
    bool isReadable() const;
    // How the block reads (Reading/BlockShape.h): the same as BlockShape(block).
    BlockShape shape() const;
    // The label of the block shown as one card in the reading plan (Reading/CardLabel.cpp).
    QString cardLabel() const;

    static std::optional<Embed> embedFromString(std::string_view text);
    static std::string_view toString(Embed embed);

    friend bool operator==(const Block&, const Block&) = default;
};

template <> struct JsonCodec<Block::Embed> {
    static Json encode(const Block::Embed& value);
    static Block::Embed decode(const Json& value);
};
template <> struct JsonCodec<Block::Kind> {
    static Json encode(const Block::Kind& value);
    static Block::Kind decode(const Json& value);
};
template <> struct JsonCodec<Block> {
    static Json encode(const Block& value);
    static Block decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Block::Kind> {
    std::size_t operator()(const lumera::Block::Kind& value) const noexcept; // case payload only
};
template <> struct std::hash<lumera::Block> {
    std::size_t operator()(const lumera::Block& value) const noexcept {
        return lumera::Hashing::of(value.id, value.kind, value.runs, value.checked, value.table,
                                   value.asset);
    }
};
