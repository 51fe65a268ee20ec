#pragma once

#include "Reading/ReadingPlan.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// A long document read as a book: its parts, its chapters (numbered where the headings say
// so, or by position), each chapter's sections of a useful size, and where its cards stand
// among its tokens, which tells the words before every token. Computed from a reading plan
// and never stored.
struct BookOutline {
    struct Part {
        int index = 0; // position in `parts`
        QString label; // "Part IV"
        QString title; // the heading's own title, else the label
        friend bool operator==(const Part&, const Part&) = default;
    };

    struct Section {
        int index = 0; // position within its chapter
        QString title;
        TokenRange tokens;
        int wordCount = 0;
        friend bool operator==(const Section&, const Section&) = default;
    };

    struct Chapter {
        int index = 0; // position in `chapters`
        std::optional<int> number;
        QString title;
        std::optional<int> part; // index into `parts`
        TokenRange tokens;
        int wordCount = 0;
        std::vector<Section> sections; // never empty
        friend bool operator==(const Chapter&, const Chapter&) = default;
    };

    // What to read in one sitting: sections of one chapter up to a target word count.
    struct Sitting {
        struct Item {
            int section = 0;       // index within the chapter
            int words = 0;         // words to read in it now
            bool rest = false;     // begins at the reader's place inside the section
            std::optional<int> of; // a cut item: the words left in the section
            friend bool operator==(const Item&, const Item&) = default;
        };

        int chapter = 0;
        std::vector<Item> items;
        std::optional<int> nextSection; // the section of the chapter to continue with

        int wordCount() const;
        friend bool operator==(const Sitting&, const Sitting&) = default;
    };

    // Word tokens a plan needs for an outline.
    static constexpr int minWords = 15'000;
    // Sections shorter than this are merged into a neighbour.
    static constexpr int minSectionWords = 300;

    std::vector<Part> parts;
    std::vector<Chapter> chapters; // consecutive spans from token 0 to the last token
    int tokenCount = 0;
    // The tokens that are no words, in order: a long book's tokens are nearly all words, and a
    // count before each of them took a megabyte in every copy of the outline.
    std::vector<int> cards;

    // The outline of a plan of at least `minWords` word tokens whose headings qualify.
    static std::optional<BookOutline> of(const ReadingPlan& plan);
    // The outline from the plan's headings, whatever its length; absent when they do not
    // make at least two chapters.
    static std::optional<BookOutline> fromHeadings(const ReadingPlan& plan);

    // "Chapter IV: The Storm" gives (4, "The Storm"); "Chapter 12." gives (12, "Chapter 12").
    static std::optional<std::pair<int, QString>> chapterNumber(const QString& title);

    // Word tokens before `token` (clamped into 0...tokenCount).
    int wordsBefore(int token) const;
    // The document's word count.
    int wordCount() const;
    // Word tokens in a span of tokens; 0 for an empty or reversed span.
    int wordsIn(TokenRange tokens) const;
    int wordsFrom(int from, int to) const;

    // The chapter holding `token`: the first for a token before it, the last for a token at
    // or past the end; null only without chapters. Points into this outline.
    const Chapter* chapter(int token) const;

    struct Place {
        const Chapter* chapter = nullptr;
        const Section* section = nullptr;
    };
    // The chapter as above and its last section starting at or before `token`.
    std::optional<Place> section(int token) const;

    // The chapters that carry a number, in order.
    std::vector<Chapter> numbered() const;

    // A sitting from `token`: the sections of its chapter that follow, up to `target`
    // words and never past `most`. Absent only without chapters.
    std::optional<Sitting> sitting(int from, int target, int most) const;

    friend bool operator==(const BookOutline&, const BookOutline&) = default;
};

} // namespace lumera
