#pragma once

#include "Model/Claim.h"
#include "Platform/CancelToken.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The numbers a note writes that its source does not hold.
namespace FormatCheck {
// Numbers written with digits, thousands commas removed, left to right.
std::vector<QString> numbers(const QString& text);
// Those of the note's digit numbers the source holds neither in digits nor in words, each
// once, in order of first appearance.
std::vector<QString> addedNumbers(const QString& note, const QString& source);
} // namespace FormatCheck

// The word tokens of one sentence that a quote covers, whole words taken; none when the
// quote does not stand in the sentence.
std::optional<WordRange> wordRange(const ReadingPlan& plan, const QString& quote,
                                   const ReadingPlan::Sentence& sentence);

// Claude as a second reader: a few checked notes on the sentences of one section.
struct ReadsWriter {
    static constexpr int maxNotes = 4;
    static constexpr int wordsPerNote = 120;
    static constexpr int earlierSections = 12;
    static constexpr int maxNoteWords = 40;
    static constexpr qsizetype sourceQuoteCharacters = 200;
    static constexpr int maxTokens = 6000;
    // The most notes of a reply that are read: at most 4 are asked for.
    static constexpr std::size_t maxReplyNotes = 4 * maxNotes;

    // The kinds of note a margin shows.
    enum class Guide { key, check, notSaid };

    struct Note {
        QString sentence;
        QString quote;
        QString text;
        Guide kind = Guide::key;
        friend bool operator==(const Note&, const Note&) = default;
    };

    struct Written {
        std::vector<Note> notes;
        std::vector<QString> dropped;
        friend bool operator==(const Written&, const Written&) = default;
    };

    struct Reply {
        struct Note {
            QString kind;
            QString sentence;
            QString quote;
            QString text;
        };
        std::vector<Note> notes;
    };

    struct Context {
        std::vector<QString> earlier;
        std::map<QString, QString> restsOn;
        friend bool operator==(const Context&, const Context&) = default;
    };

    ReadsWriter(ModelConnection connection, QString model,
                std::shared_ptr<const HTTPSession> session);

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    double backoff = 1.0;

    // Blocks its worker thread; the provider's errors pass unchanged.
    Written notes(const ReadingPlan::Section& section, const ReadingPlan& plan,
                  const CancelToken& cancel = CancelToken()) const;
    Written notes(ModelProvider& provider, const ReadingPlan::Section& section,
                  const ReadingPlan& plan, const CancelToken& cancel = CancelToken()) const;

    // Notes asked for a section of this many words: one per 120, rounded, 1 to 4.
    static int most(int words);
    static std::vector<ReadingPlan::Sentence> sentences(const ReadingPlan::Section& section,
                                                        const ReadingPlan& plan);
    static Context context(const ReadingPlan::Section& section,
                           const std::vector<ReadingPlan::Sentence>& sentences,
                           const ReadingPlan& plan);
    static QString rests(const Claim& claim);
    ClaudeClientRequest request(const ReadingPlan::Section& section,
                                const std::vector<ReadingPlan::Sentence>& sentences,
                                const Context& context, const ReadingPlan& plan) const;
    static QString system();
    static const Json& schema();
    static Written checked(const Reply& reply, const std::vector<ReadingPlan::Sentence>& sentences,
                           const Context& context, int most, const ReadingPlan& plan);
};

template <> struct JsonCodec<ReadsWriter::Reply::Note> {
    static ReadsWriter::Reply::Note decode(const Json& value);
};
template <> struct JsonCodec<ReadsWriter::Reply> {
    static ReadsWriter::Reply decode(const Json& value);
};

} // namespace lumera
