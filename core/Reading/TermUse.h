#pragma once

// Term uses: a term that a planned section defines, found again in the later sections that
// use it, so that the reader arriving at a later use can be shown what it means. Terms match
// as whole words, ignoring case and diacritics; uses in headings and cards do not count.
// Like the word-range operations, the plan's term operations are free functions taking the
// plan first.

#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

struct ReadingPlan::TermUse {
    QString term;      // as the section plan wrote it, not trimmed
    int definedIn = 0; // the section that defines the term
    int sentence = 0;  // the sentence that defines it
    int section = 0;   // the section this use stands in, always after definedIn
    WordRange words;   // the word tokens of the use

    friend bool operator==(const TermUse&, const TermUse&) = default;
};

// The term uses of a whole plan, in section order and, within a section, by first token: each
// defined term at most once per later section, counted from its first definition.
std::vector<ReadingPlan::TermUse> findTermUses(const ReadingPlan& plan);

// The plan's uses that stand in the section, in the plan's order.
std::vector<ReadingPlan::TermUse> termUses(const ReadingPlan& plan,
                                           const ReadingPlan::Section& section);

// The first of the plan's uses whose words hold the token.
std::optional<ReadingPlan::TermUse> termUse(const ReadingPlan& plan, int token);

// The first use of a term among the tokens of a range (clipped to the plan), as its first and
// last token.
std::optional<ClosedRange> firstUse(const ReadingPlan& plan, const QString& term, IndexRange in);

// Whether the sentence holds a use of the term; headings count here.
bool holds(const ReadingPlan& plan, const QString& term, int sentence);

} // namespace lumera

template <> struct std::hash<lumera::ReadingPlan::TermUse> {
    std::size_t operator()(const lumera::ReadingPlan::TermUse& use) const noexcept;
};
