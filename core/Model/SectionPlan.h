#pragma once

#include "Model/Date.h"
#include "Model/Genre.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// Claude's division of one document into reading sections. It points into the document
// only through anchors (block ids and offsets), never by token counts, so it survives
// being stored, and the reading plan tests it against the document each time it is used.
struct SectionPlan {
    // The most terms one section keeps.
    static constexpr int maxTerms = 3;

    // A place in the document: the end of block `block`, or, with an offset, the place
    // just past the last word of a sentence inside it (UTF-16 code units into the block's
    // text). `sentence` names that sentence and takes no part in finding the place.
    struct Anchor {
        QString block;
        std::optional<qint64> offset;
        std::optional<QString> sentence;

        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    // A term the section defines, as its defining sentence writes it.
    struct Term {
        QString term;
        Anchor sentence;

        friend bool operator==(const Term&, const Term&) = default;
    };

    // The section's shape when it is one drawable thing.
    struct Shape {
        enum class Kind {
            table, // compares several things on the same points
            steps, // a sequence in time or order
            chain, // causes leading one to the next
        };

        Kind kind = Kind::table;
        Anchor sentence; // the sentence that introduces the comparison, sequence or chain

        friend bool operator==(const Shape&, const Shape&) = default;
    };

    struct Section {
        Anchor end;
        QString title;
        std::vector<QString> keyIdeas;
        // One entry per key idea, in the same order; null where an idea has no sentence.
        std::optional<std::vector<std::optional<Anchor>>> ideaSentences;
        std::optional<std::vector<Term>> terms;
        std::optional<Shape> shape;
        Genre genre = Genre::other;

        friend bool operator==(const Section&, const Section&) = default;
    };

    std::vector<Section> sections; // in reading order
    QString model;                 // the id of the model that wrote the plan
    Date createdAt;

    friend bool operator==(const SectionPlan&, const SectionPlan&) = default;
};

std::string_view shapeKindText(SectionPlan::Shape::Kind kind);

template <> struct JsonCodec<SectionPlan::Anchor> {
    static Json encode(const SectionPlan::Anchor& value);
    static SectionPlan::Anchor decode(const Json& value);
};
template <> struct JsonCodec<SectionPlan::Term> {
    static Json encode(const SectionPlan::Term& value);
    static SectionPlan::Term decode(const Json& value);
};
// A kind that is none of the three fails: unlike a genre, a shape must be drawable.
template <> struct JsonCodec<SectionPlan::Shape::Kind> {
    static Json encode(SectionPlan::Shape::Kind value) { return std::string(shapeKindText(value)); }
    static SectionPlan::Shape::Kind decode(const Json& value);
};
template <> struct JsonCodec<SectionPlan::Shape> {
    static Json encode(const SectionPlan::Shape& value);
    static SectionPlan::Shape decode(const Json& value);
};
template <> struct JsonCodec<SectionPlan::Section> {
    static Json encode(const SectionPlan::Section& value);
    static SectionPlan::Section decode(const Json& value);
};
template <> struct JsonCodec<SectionPlan> {
    static Json encode(const SectionPlan& value);
    static SectionPlan decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::SectionPlan::Anchor> {
    std::size_t operator()(const lumera::SectionPlan::Anchor& value) const noexcept {
        return lumera::Hashing::of(value.block, value.offset, value.sentence);
    }
};
template <> struct std::hash<lumera::SectionPlan::Term> {
    std::size_t operator()(const lumera::SectionPlan::Term& value) const noexcept {
        return lumera::Hashing::of(value.term, value.sentence);
    }
};
template <> struct std::hash<lumera::SectionPlan::Shape> {
    std::size_t operator()(const lumera::SectionPlan::Shape& value) const noexcept {
        return lumera::Hashing::of(value.kind, value.sentence);
    }
};
template <> struct std::hash<lumera::SectionPlan::Section> {
    std::size_t operator()(const lumera::SectionPlan::Section& value) const noexcept {
        return lumera::Hashing::of(value.end, value.title, value.keyIdeas, value.ideaSentences,
                                   value.terms, value.shape, value.genre);
    }
};
template <> struct std::hash<lumera::SectionPlan> {
    std::size_t operator()(const lumera::SectionPlan& value) const noexcept {
        return lumera::Hashing::of(value.sections, value.model, value.createdAt);
    }
};
