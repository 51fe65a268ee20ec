#pragma once

#include "Model/Hashing.h"
#include "Model/Marks.h"
#include "Model/TextRange.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace lumera {

// The text of one laid-out text box, built from the plan's tokens rather than copied from
// the block: the gaps between words become one separator, a lead label is set apart in a
// role of its own, and claim marks follow the sentences that carry them.
struct BoxText {
    // What a piece is; chooses its face.
    struct Role {
        enum class Case { body, heading, subheading, label, key, mark };
        Case which = Case::body;
        bool heavy = false; // mark only

        static Role body() { return {Case::body}; }
        static Role heading() { return {Case::heading}; }
        static Role subheading() { return {Case::subheading}; }
        static Role label() { return {Case::label}; }
        static Role key() { return {Case::key}; }
        static Role mark(bool heavy) { return {Case::mark, heavy}; }

        bool is(Case c) const { return which == c; }
        friend bool operator==(const Role&, const Role&) = default;
    };

    // The label at the start of a box, with its length in UTF-16 units of the block's text.
    struct Label {
        enum class Case { item, callout };
        Case which = Case::item;
        int length = 0;

        static Label item(int length) { return {Case::item, length}; }
        static Label callout(int length) { return {Case::callout, length}; }
        friend bool operator==(const Label&, const Label&) = default;
    };

    struct Piece {
        QString text;
        Role role;
        Marks marks;
        std::optional<int> token; // absent for separators, label separators and claim marks

        friend bool operator==(const Piece&, const Piece&) = default;
    };

    // The claim mark word of a sentence, by the sentence's index in the plan.
    using SentenceMarks = std::map<int, QString>;

    // A piece of exactly this text ends a paragraph inside the box.
    static constexpr char16_t paragraphBreak = u'\n';
    // Breaks a line without ending the paragraph: stands for a gap that held a line break.
    static constexpr char16_t lineBreak = u'\u2028';

    std::vector<Piece> pieces;

    // The box text of `tokens`, all of one block, in `role`.
    static BoxText make(const ReadingPlan& plan, IndexRange tokens, Role role,
                        std::optional<Label> label, const SentenceMarks& marks);

    // Each token's stretch of the joined piece texts: the smallest range covering its pieces.
    std::map<int, TextRange> tokenRanges() const;
    // All piece texts joined.
    QString text() const;

    // A no-break space and the word, or a black circle for an empty word.
    static QString markText(const QString& word);
    static bool markIsHeavy(const QString& word);

    friend bool operator==(const BoxText&, const BoxText&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::BoxText::Role> {
    std::size_t operator()(const lumera::BoxText::Role& r) const noexcept {
        return lumera::Hashing::of(r.which, r.heavy);
    }
};
template <> struct std::hash<lumera::BoxText::Label> {
    std::size_t operator()(const lumera::BoxText::Label& l) const noexcept {
        return lumera::Hashing::of(l.which, l.length);
    }
};
template <> struct std::hash<lumera::BoxText::Piece> {
    std::size_t operator()(const lumera::BoxText::Piece& p) const noexcept {
        return lumera::Hashing::of(p.text, p.role, p.marks, p.token);
    }
};
template <> struct std::hash<lumera::BoxText> {
    std::size_t operator()(const lumera::BoxText& t) const noexcept {
        return lumera::Hashing::of(t.pieces);
    }
};
