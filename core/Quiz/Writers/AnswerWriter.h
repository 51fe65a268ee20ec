#pragma once

#include "Library/Search/PassageResult.h"
#include "Model/JsonCoding.h"
#include "Platform/CancelToken.h"
#include "Platform/Error.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Quiz/Writers/PassageAnswer.h"

#include <QString>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

class LibraryToolSession;

// A reply the answer writer cannot show whole; each carries the reader's sentence.
class AnswerError : public Error {
public:
    enum class Kind { citedUnknownPassage, nothingTraced };

    static AnswerError citedUnknownPassage(const QString& id);
    static AnswerError nothingTraced();

    Kind kind;
    QString passage; // the id as cited, for citedUnknownPassage

private:
    AnswerError(Kind kind, QString passage, const char* sentence)
        : Error(sentence), kind(kind), passage(std::move(passage)) {}
};

// Asks Claude one question about passages of the library and keeps only what traces back to
// them: every cited quote must stand in the passage it names.
struct AnswerWriter {
    static constexpr int maxPassages = 8;
    static constexpr int toolTurns = 10;
    static constexpr qsizetype passageCharacters = 2000;
    static constexpr int maxTokens = 1500;
    // The most of a reply that is read: the prompts ask for 3 or 4 sentences, each resting
    // on a passage or two.
    static constexpr std::size_t maxReplySentences = 12;
    static constexpr std::size_t maxReplyCites = 8;

    struct Reply {
        struct Sentence {
            struct Cite {
                QString passage;
                QString quote;
            };
            QString text;
            std::vector<Cite> cites;
        };
        bool answerable = false;
        std::vector<Sentence> sentences;
        std::optional<QString> unsaid;
    };

    // Where a credential was found in what would be sent, and of which kinds.
    struct SecretHit {
        QString place; // "your question", "what goes with it" or a passage's document title
        std::vector<QString> kinds;

        friend bool operator==(const SecretHit&, const SecretHit&) = default;
    };

    struct NotFound {
        friend bool operator==(const NotFound&, const NotFound&) = default;
    };
    using Outcome = std::variant<PassageAnswer, NotFound>;

    AnswerWriter(ModelConnection connection, QString model,
                 std::shared_ptr<const HTTPSession> session);

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    double backoff = 1.0;
    bool inMargin = false;
    std::optional<QString> context;
    int passageLimit = maxPassages;
    std::shared_ptr<LibraryToolSession> tools;

    // Blocks its worker thread. Throws AnswerError, the provider's errors and the tool
    // server's registration failure.
    Outcome answer(const QString& question, const std::vector<PassageHit>& passages,
                   const CancelToken& cancel = CancelToken()) const;
    // The same through a given provider; `offersTools` says whether it runs the program that
    // can call the library tools.
    Outcome answer(ModelProvider& provider, bool offersTools, const QString& question,
                   const std::vector<PassageHit>& passages,
                   const CancelToken& cancel = CancelToken()) const;

    static std::vector<SecretHit> secretHits(const QString& question,
                                             const std::optional<QString>& context,
                                             const std::vector<PassageHit>& passages, int limit);
    static QString prompt(const QString& question, const std::optional<QString>& context,
                          const std::vector<PassageHit>& passages);
    // A passage as the prompt shows it: its header line and the start of its text.
    static QString passageBlock(const PassageHit& passage);
    static QString systemPrompt(bool inMargin, bool tools, bool folders);
    static const Json& schema();
    static const Json& marginSchema();
    static Outcome check(const Reply& reply, const std::vector<PassageHit>& passages,
                         bool inMargin);
};

template <> struct JsonCodec<AnswerWriter::Reply::Sentence::Cite> {
    static AnswerWriter::Reply::Sentence::Cite decode(const Json& value);
};
template <> struct JsonCodec<AnswerWriter::Reply::Sentence> {
    static AnswerWriter::Reply::Sentence decode(const Json& value);
};
template <> struct JsonCodec<AnswerWriter::Reply> {
    static AnswerWriter::Reply decode(const Json& value);
};

} // namespace lumera
