#pragma once

#include "Model/Block.h"
#include "Reading/Layout/BoxText.h"
#include "Reading/Layout/LayoutRect.h"
#include "Reading/Layout/SectionExtent.h"
#include "Reading/ReadingPlan.h"

#include <QPointF>
#include <optional>
#include <vector>

namespace lumera {

struct WordRange;

// One section laid out at one width: its boxes top to bottom, every text line, the
// rectangle of every word and the place of every token. Points in the section's own space:
// the origin is the top-left corner of its first box, y grows downwards. Everything that
// relates the page to the text asks this record rather than laying text out again.
struct SectionLayout {
    // What stands before a list item.
    struct Marker {
        QString text; // a bullet, or a numeral and "."; empty for a task or a continued item
        bool ordered = false;
        std::optional<bool> checked; // a task's check box, only where the item starts
        int depth = 0;               // 0 to 3
        LayoutRect frame;            // its width is the marker column
        double baseline = 0;         // that of the item's first line
        bool paragraph = false;      // an item's later paragraph: set apart like a paragraph

        friend bool operator==(const Marker&, const Marker&) = default;
    };

    struct Box {
        enum class TableForm { grid, definitions };

        struct Kind {
            enum class Case {
                prose,
                heading,
                item,
                quote,
                callout,
                table,
                code,
                image,
                embed,
                separator
            };
            Case which = Case::prose;
            int level = 0;                                  // heading
            Marker marker;                                  // item
            QString label;                                  // callout
            TableForm form = TableForm::grid;               // table
            bool command = false;                           // code
            Block::Embed embedKind = Block::Embed::mermaid; // embed

            static Kind of(Case which) { return {which}; }
            static Kind heading(int level);
            static Kind item(Marker marker);
            static Kind callout(QString label);
            static Kind table(TableForm form);
            static Kind code(bool command);
            static Kind embed(Block::Embed kind);

            bool is(Case c) const { return which == c; }
            bool isItem() const { return which == Case::item; }
            bool isHeading() const { return which == Case::heading; }
            // Members of other cases are left at their defaults by the factories.
            friend bool operator==(const Kind&, const Kind&) = default;
        };

        int block = 0;
        QString blockID;
        Kind kind;
        LayoutRect frame;                    // top to bottom, from x 0 (a block inside a list
                                             // item: its text edge) to the full width
        std::optional<LayoutRect> textFrame; // text boxes only
        std::optional<LayoutRect> media;     // images and figures that have a size
        std::vector<LayoutRect> rows;        // a table's body rows; the header has none
        IndexRange tokens;                   // empty for a separator
        IndexRange lines;                    // empty for cards
        std::optional<BoxText> text;         // text boxes only

        // A box without text lines answers for all its tokens as one piece of page.
        bool isCard() const { return lines.isEmpty(); }
        friend bool operator==(const Box&, const Box&) = default;
    };

    struct Word {
        int token = 0;
        std::optional<int> sentence;
        LayoutRect rect; // the token's characters on this line, the line's top and height
        friend bool operator==(const Word&, const Word&) = default;
    };

    struct Line {
        int box = 0;
        LayoutRect rect;
        double baseline = 0;
        std::vector<Word> words; // left to right
        friend bool operator==(const Line&, const Line&) = default;
    };

    struct Place {
        int box = 0;
        std::optional<int> line; // both present for a word, both absent otherwise
        std::optional<int> word;
        friend bool operator==(const Place&, const Place&) = default;
    };

    struct Hit {
        int token = 0;
        std::optional<int> row;
        friend bool operator==(const Hit&, const Hit&) = default;
    };

    int section = 0;
    IndexRange tokens;
    double width = 1;
    double height = 0;
    std::vector<Box> boxes;
    std::vector<Line> lines;
    std::vector<std::optional<Place>> places; // one per token of `tokens`

    // The place of a token; absent outside `tokens` or where no box holds it.
    std::optional<Place> place(int token) const;

    const Box* boxOf(int block) const;
    const Box* boxContaining(int token) const;
    const Line* lineContaining(int token) const;
    std::optional<int> lineIndexContaining(int token) const;
    // The first line whose bottom is below y, else the last line.
    std::optional<int> lineIndexAtOrBelow(double y) const;

    std::optional<LayoutRect> rect(int token, std::optional<int> row = std::nullopt) const;
    // Highlight rectangles of the tokens first...last: one per line, a card's whole rect.
    std::vector<LayoutRect> rects(int first, int last, std::optional<int> row) const;
    std::vector<LayoutRect> rects(const WordRange& range) const;
    // One rectangle per line over the words of a sentence.
    std::vector<LayoutRect> sentenceRects(int sentence) const;

    std::optional<int> word(QPointF at) const;
    std::optional<int> nearestWord(QPointF to) const;
    std::optional<Hit> card(QPointF at) const;

    std::optional<int> firstToken() const;
    std::optional<int> lastToken() const;
    std::optional<int> token(double atY) const;
    // The scroll offset that brings a token to the reading line.
    double top(int showing, const SectionExtent& in) const;
    // y snapped up to the top of the line it falls in.
    double lineTop(double at) const;
    // The tokens laid in the band from top to bottom.
    std::optional<IndexRange> tokensIn(double from, double to) const;

    friend bool operator==(const SectionLayout&, const SectionLayout&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::SectionLayout::Marker> {
    std::size_t operator()(const lumera::SectionLayout::Marker& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Box::Kind> {
    std::size_t operator()(const lumera::SectionLayout::Box::Kind& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Box> {
    std::size_t operator()(const lumera::SectionLayout::Box& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Word> {
    std::size_t operator()(const lumera::SectionLayout::Word& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Line> {
    std::size_t operator()(const lumera::SectionLayout::Line& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Place> {
    std::size_t operator()(const lumera::SectionLayout::Place& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout::Hit> {
    std::size_t operator()(const lumera::SectionLayout::Hit& v) const noexcept;
};
template <> struct std::hash<lumera::SectionLayout> {
    std::size_t operator()(const lumera::SectionLayout& v) const noexcept;
};
