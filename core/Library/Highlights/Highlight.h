#pragma once

// One stretch of a document that the reader marked as worth keeping, with the reader's
// optional note on why. The library keeps one row per highlight; everything here is pure.

#include "Model/Date.h"
#include "Model/Hashing.h"
#include "Model/SourceRef.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace lumera {

struct Highlight {
    enum class Kind { sentence, selection };

    static constexpr std::array<Kind, 2> allCases{Kind::sentence, Kind::selection};
    static std::string_view rawValue(Kind kind);                    // "sentence", "selection"
    static std::optional<Kind> kindFrom(std::string_view rawValue); // none for any other text
    static QString label(Kind kind);                                // "Sentence", "Selection"

    // The most user-perceived characters a why note keeps.
    static constexpr int maxWhy = 140;

    QUuid id;
    Kind kind = Kind::selection;
    QString text;                    // as shown; after a reword, the reader's wording
    std::optional<QString> original; // the words as first highlighted, set by the first reword
    std::optional<QString> sentence;
    std::optional<QString> sentenceID;
    std::optional<int> block; // as the reading plan numbers blocks
    std::optional<WordRange> words;
    std::optional<QString> claimID;
    std::vector<SourceRef> sources;
    std::optional<QUuid> documentID;
    QString documentTitle;
    std::optional<QString> sourceApp;
    std::optional<QUrl> sourceURL;
    std::optional<QUuid> projectID; // set by the store when it saves the highlight
    Date highlightedAt;
    std::optional<Date> rewordedAt;
    bool documentInLibrary = true;
    std::optional<QString> folderPath; // a location on disk, from a written page's provenance
    std::optional<QString> why;        // at most maxWhy characters

    // Whether the two mark the same place: the same document, then intersecting words, or
    // the same first wording when either has no words. Symmetric.
    bool overlaps(const Highlight& other) const;
    // The index of the highlight's first word in `plan`, found again after a change.
    std::optional<int> token(const ReadingPlan& plan) const;
    // The stored words re-anchored in `plan`.
    std::optional<WordRange> range(const ReadingPlan& plan) const;
    // Its own document, then the documents of its sources' passages, without repeats.
    std::vector<QUuid> documents() const;
    // "Notes · Sentence", or "Notes · Removed · Selection" once the document left.
    QString sourceLine() const;

    // Whitespace runs as one space, nothing at either end, lower case.
    static QString comparable(const QString& text);
    // A why note on one line, trimmed, at most maxWhy characters; empty becomes none.
    static std::optional<QString> line(const std::optional<QString>& text);

    friend bool operator==(const Highlight&, const Highlight&) = default;
};

// The result of saving a highlight.
struct HighlightOutcome {
    enum class Kind { added, already };

    Kind kind = Kind::added;
    Highlight highlight; // as stored, or the stored one that marks the same place

    static HighlightOutcome added(Highlight highlight) {
        return {Kind::added, std::move(highlight)};
    }
    static HighlightOutcome already(Highlight highlight) {
        return {Kind::already, std::move(highlight)};
    }

    friend bool operator==(const HighlightOutcome&, const HighlightOutcome&) = default;
};

} // namespace lumera

template <> struct std::hash<lumera::Highlight> {
    std::size_t operator()(const lumera::Highlight& value) const noexcept {
        return lumera::Hashing::of(value.id, value.kind, value.text, value.original, value.sentence,
                                   value.sentenceID, value.block, value.words, value.claimID,
                                   value.sources, value.documentID, value.documentTitle,
                                   value.sourceApp, value.sourceURL, value.projectID,
                                   value.highlightedAt, value.rewordedAt, value.documentInLibrary,
                                   value.folderPath, value.why);
    }
};

template <> struct std::hash<lumera::HighlightOutcome> {
    std::size_t operator()(const lumera::HighlightOutcome& value) const noexcept {
        return lumera::Hashing::of(value.kind, value.highlight);
    }
};
