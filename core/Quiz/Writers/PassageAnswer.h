#pragma once

#include "Library/Search/PassageResult.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumera {

class CanonicalText;

// A checked answer: the sentences that traced back to the passages, each citation numbered
// by the passage's place in `passages` (from 1).
struct PassageAnswer {
    struct Citation {
        int number = 0;
        std::int64_t passage = 0; // the cited PassageHit's id
        QString quote;            // as the model wrote it

        friend bool operator==(const Citation&, const Citation&) = default;
    };

    struct Sentence {
        QString text;
        std::vector<Citation> citations; // empty for an uncited margin sentence

        friend bool operator==(const Sentence&, const Sentence&) = default;
    };

    // Quotes shorter than this never count as found: a word or two stands almost anywhere.
    static constexpr qsizetype shortestQuote = 4;

    std::vector<Sentence> sentences;
    int dropped = 0;
    std::vector<PassageHit> passages;
    std::optional<QString> unsaid;

    // Whether the quote stands in the text, white space squeezed on both sides, exactly
    // otherwise (case, punctuation and quotation marks count), canonical forms equal.
    static bool quote(const QString& quote, const QString& text);
    // The same against a text already squeezed and made canonical, so that one passage
    // cited many times is prepared once.
    static bool quote(const QString& quote, const CanonicalText& squeezedText);
    static CanonicalText prepared(const QString& text);

    // The passage a citation link names: the scheme, a colon and the passage's number.
    std::optional<PassageHit> passage(const QUrl& link, const QString& scheme) const;

    friend bool operator==(const PassageAnswer&, const PassageAnswer&) = default;
};

} // namespace lumera
