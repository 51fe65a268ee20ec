#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace lumera {

struct ReadingPlan;

// What is kept of Claude's reading of one whole document: a gist, up to four takeaways
// each resting on one sentence, the model that wrote them, the hash of the text they were
// written from, and markers of what else has been asked for this text. A record whose
// hash is not that of the document's current sentences counts as absent.
struct Salience {
    static constexpr int maxGist = 420;         // characters of a stored gist
    static constexpr int maxTakeaways = 4;      // kept in the order the model gave them
    static constexpr int maxTakeawayText = 160; // characters of one takeaway after trimming

    struct Takeaway {
        QString text;     // one sentence on one line
        QString evidence; // the id of the sentence it rests on ("s" and a number)

        friend bool operator==(const Takeaway&, const Takeaway&) = default;
    };

    // A gist split into its question and the answer that follows it.
    struct GistParts {
        std::optional<QString> question;
        QString answer;

        friend bool operator==(const GistParts&, const GistParts&) = default;
    };

    std::optional<QString> gist;
    // Absent: no summary yet for this text. Present and empty: one was written and no
    // takeaway passed the check, so it is not asked for again.
    std::optional<std::vector<Takeaway>> takeaways;
    std::optional<std::set<QString>> formatsAsked; // markers such as "guide/s12"
    QString model;
    QString contentHash; // 64 lower-case hexadecimal digits

    // The hash of the plan's sentence texts, joined by line feeds: SHA-256 in lower-case
    // hexadecimal. Changes with any sentence's text or division, and with nothing else.
    static QString contentHashOf(const ReadingPlan& plan);

    // No gist, no takeaways, no markers: the salience of a text not yet summarized.
    static Salience empty(const ReadingPlan& plan, const QString& model);

    // The checked record of a model's reply. A takeaway is kept only when it is short, on
    // one line and rests on a sentence outside headings that the model was shown (`sent`,
    // when it was shown less than the whole text); the gist is `checkedGist`.
    static Salience summary(const std::optional<QString>& gist,
                            const std::vector<Takeaway>& takeaways, const ReadingPlan& plan,
                            const QString& model, const std::optional<std::set<QString>>& sent);

    // The key of a section (a ReadingPlan::Section): the id of its first sentence, or absent.
    // Written as a template only because a nested type cannot be declared ahead; it is made
    // for ReadingPlan::Section alone.
    static std::optional<QString> key(const auto& section, const ReadingPlan& plan);

    // Whether this record was written from the plan's current sentences.
    bool fits(const ReadingPlan& plan) const;

    // The cleaned gist of at most `maxGist` characters, cut at a sentence end when longer,
    // or absent.
    static std::optional<QString> checkedGist(const std::optional<QString>& gist);

    // The opening question of a gist and its answer; no question unless the first
    // sentence ends with "?" and something follows it.
    static GistParts gistParts(const QString& gist);

    // This record marked as having asked for the second-reader notes of a section,
    // named by its key (the id of its first sentence).
    Salience readAlong(const QString& section) const;
    bool isReadAlong(const QString& section) const;

    // This record with a newly written record's gist and takeaways; the markers, model
    // and hash stay this record's.
    Salience summarized(const Salience& newer) const;

    // The two records combined: the other one whole when their hashes differ.
    Salience merging(const Salience& other) const;

    bool hasSummary() const { return takeaways.has_value(); }

    friend bool operator==(const Salience&, const Salience&) = default;
};

template <> struct JsonCodec<Salience::Takeaway> {
    static Json encode(const Salience::Takeaway& value);
    static Salience::Takeaway decode(const Json& value);
};
template <> struct JsonCodec<Salience> {
    static Json encode(const Salience& value);
    static Salience decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Salience::Takeaway> {
    std::size_t operator()(const lumera::Salience::Takeaway& value) const noexcept {
        return lumera::Hashing::of(value.text, value.evidence);
    }
};
template <> struct std::hash<lumera::Salience> {
    std::size_t operator()(const lumera::Salience& value) const noexcept {
        // The markers as a sorted list: equal sets hash equally.
        std::optional<std::vector<QString>> markers;
        if (value.formatsAsked)
            markers.emplace(value.formatsAsked->begin(), value.formatsAsked->end());
        return lumera::Hashing::of(value.gist, value.takeaways, markers, value.model,
                                   value.contentHash);
    }
};
