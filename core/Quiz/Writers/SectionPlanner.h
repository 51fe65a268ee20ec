#pragma once

#include "Model/Clock.h"
#include "Model/SectionPlan.h"
#include "Platform/CancelToken.h"
#include "Platform/Error.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// Why a section plan cannot be made; each carries the reader's sentence.
class SectionPlanError : public Error {
public:
    enum class Kind { invalid, tooShort, tooLong };

    static SectionPlanError invalid(const QString& reason);
    static SectionPlanError tooShort();
    static SectionPlanError tooLong();

    Kind kind;
    QString reason; // invalid only

    friend bool operator==(const SectionPlanError& a, const SectionPlanError& b) {
        return a.kind == b.kind && a.reason == b.reason;
    }

private:
    SectionPlanError(Kind kind, QString reason, const QString& sentence)
        : Error(sentence.toStdString()), kind(kind), reason(std::move(reason)) {}
};

// Asks Claude, in one request, how to divide a document into reading sections, and proves
// the plan it makes of the reply against the document.
struct SectionPlanner {
    static constexpr int maxWords = 30000;
    static constexpr qsizetype cardCharacters = 400;
    static constexpr int maxTokens = 16000;
    // The most of one section of a reply that is read: 2 to 4 key ideas and at most 3 terms
    // are asked for. The sections themselves are bounded by the candidates they must name.
    static constexpr std::size_t maxReplyIdeas = 16;
    static constexpr std::size_t maxReplyTerms = 4 * SectionPlan::maxTerms;

    struct Reply {
        struct Idea {
            QString idea;
            std::optional<QString> sentence;
        };
        struct Term {
            QString term;
            QString sentence;
        };
        struct Shape {
            QString kind;
            QString sentence;
        };
        struct Section {
            int end = 0; // the candidate's number, from 1
            QString title;
            std::vector<Idea> keyIdeas;
            std::optional<std::vector<Term>> terms;
            std::optional<Shape> shape;
            Genre genre = Genre::other;
        };
        std::vector<Section> sections;
    };

    // A value the model tied to a sentence by quoting its first words.
    template <class T> struct Quoted {
        T value;
        QString quote;
        friend bool operator==(const Quoted&, const Quoted&) = default;
    };

    // One section as the reply proposed it, before merging and placement.
    struct Draft {
        struct Idea {
            QString text;
            std::optional<QString> quote;
            friend bool operator==(const Idea&, const Idea&) = default;
        };
        int candidate = 0; // index into the candidates
        int words = 0;
        QString title;
        std::vector<Idea> ideas;
        std::vector<Quoted<QString>> terms;
        std::optional<Quoted<SectionPlan::Shape::Kind>> shape;
        Genre genre = Genre::other;
        friend bool operator==(const Draft&, const Draft&) = default;
    };

    struct Outcome {
        SectionPlan plan;
        int merged = 0;
        int termsDropped = 0;
        int shapesDropped = 0;
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    SectionPlanner(ModelConnection connection, QString model,
                   std::shared_ptr<const HTTPSession> session,
                   ReadingPlan::Options options = ReadingPlan::Options());
    static SectionPlanner apiKey(const QString& key, QString model,
                                 std::shared_ptr<const HTTPSession> session,
                                 ReadingPlan::Options options = ReadingPlan::Options()) {
        return SectionPlanner(ModelConnection::apiKey(key), std::move(model), std::move(session), options);
    }

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    ReadingPlan::Options options;
    double backoff = 1.0;
    Clock now = systemClock();

    static bool shouldPlan(const Document& document, const ReadingPlan::Options& options);

    std::unique_ptr<ModelProvider> client() const;
    // Blocks its worker thread; throws SectionPlanError and the provider's errors.
    Outcome outcome(const Document& document, const CancelToken& cancel = CancelToken()) const;
    Outcome outcome(ModelProvider& provider, const Document& document,
                    const CancelToken& cancel = CancelToken()) const;
    SectionPlan plan(const Document& document, const CancelToken& cancel = CancelToken()) const;

    ClaudeClientRequest request(const QString& prompt) const;
    static QString system();
    static QString prompt(const ReadingPlan& plan,
                          const std::vector<ReadingPlan::BreakCandidate>& candidates);
    static std::vector<QString> sizeRules(int words, const ReadingPlan::Options& options);
    static const Json& schema();
    // A block's content as its card shows it.
    static QString cardBody(const Block& block);

    // The reply checked, merged to size, placed and proven against the plan's document.
    static Outcome outcome(const Reply& reply, const ReadingPlan& plan,
                           const std::vector<ReadingPlan::BreakCandidate>& candidates,
                           const QString& model, Date createdAt);
    static std::optional<std::vector<Draft>> merge(const std::vector<Draft>& drafts,
                                                   const ReadingPlan::Options& options);
    static Draft joined(const std::vector<Draft>& run);
    struct Placed {
        std::vector<SectionPlan::Section> sections;
        int termsKept = 0;
        int shapesKept = 0;
    };
    static Placed place(const std::vector<Draft>& drafts, const ReadingPlan& plan,
                        const std::vector<ReadingPlan::BreakCandidate>& candidates);

private:
    // The plan by size of a document that may be planned; throws otherwise.
    ReadingPlan sized(const Document& document) const;
    Outcome sent(ModelProvider& provider, const ReadingPlan& plan, const CancelToken& cancel) const;
};

template <> struct JsonCodec<SectionPlanner::Reply::Idea> {
    static SectionPlanner::Reply::Idea decode(const Json& value);
};
template <> struct JsonCodec<SectionPlanner::Reply::Term> {
    static SectionPlanner::Reply::Term decode(const Json& value);
};
template <> struct JsonCodec<SectionPlanner::Reply::Shape> {
    static SectionPlanner::Reply::Shape decode(const Json& value);
};
template <> struct JsonCodec<SectionPlanner::Reply::Section> {
    static SectionPlanner::Reply::Section decode(const Json& value);
};
template <> struct JsonCodec<SectionPlanner::Reply> {
    static SectionPlanner::Reply decode(const Json& value);
};

} // namespace lumera
