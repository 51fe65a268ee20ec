#pragma once

#include "Library/Search/PassageDates.h"
#include "Model/Date.h"
#include "Platform/Calendar.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace lumera {

// A question made into what the passage index is searched by: its date phrase cut out as an
// interval, quoted phrases kept whole, and the other words without stop words and contraction
// endings. Pure functions; the word sets live in Reading/PassageSearch.h.
namespace PassageSearch {

struct Query {
    QString fts; // the MATCH expression; empty for a query that is only a date
    std::vector<QString> terms;
    std::vector<QString> phrases;
    std::optional<DateInterval> interval;
    std::optional<QString> dateWords;
    friend bool operator==(const Query&, const Query&) = default;
};

// Where a search looks: every passage, or only those of documents read or skimmed.
class Scope {
public:
    enum Value { library, read };
    static constexpr std::array<Value, 2> allCases{library, read};

    constexpr Scope(Value value) : value_(value) {}
    static std::optional<Scope> fromRawValue(const QString& text);

    Value value() const { return value_; }
    QString rawValue() const;
    QString title() const;

    friend bool operator==(Scope, Scope) = default;

private:
    Value value_;
};

// Nothing when the question leaves nothing to search.
std::optional<Query> query(const QString& question, Date now, const Calendar& calendar);

// Whether a term is searched as the start of longer words: more than two characters, or any
// character outside ASCII.
bool isPrefix(const QString& word);

// The term a single word stands for: none for a stop word or a negated contraction.
std::optional<QString> meaningful(const QString& word);

// The word without punctuation and symbols at either end, lower-cased.
QString bare(const QString& word);

// A term or phrase as an FTS5 string: inner double quotation marks doubled.
QString ftsString(const QString& text);

// Single words joined with " OR ", each a prefix when it is long enough.
QString termsExpression(const std::vector<QString>& terms);

} // namespace PassageSearch

} // namespace lumera
