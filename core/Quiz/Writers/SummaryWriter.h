/*
 * Declares the summary writer, the error it throws when there is nothing to summarize, and the
 * codecs that read the model's reply. A writer holds the connection, model name and session, and
 * its summary methods are const, leaving those fields unchanged. The text-building steps are
 * static and depend only on their arguments, so they can be called without a connection.
 */
#pragma once

#include "Model/Salience.h"
#include "Platform/CancelToken.h"
#include "Platform/Error.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

namespace lumera {

class SalienceError : public Error {
public:
    enum class Kind { empty };
    // The constructor is private, so code outside the class gets a new error through this
    // function.
    static SalienceError empty() { return SalienceError(); }
    Kind kind = Kind::empty;

private:
    SalienceError() : Error("Nothing to summarize") {}
};

// The lines that show sentences to the model, paragraph by paragraph.
namespace SentenceListing {
QStringList lines(const std::vector<ReadingPlan::Sentence>& sentences, const ReadingPlan& plan);
}

// Asks Claude for a document's gist and takeaways and keeps what rests on sentences it was
// shown.
struct SummaryWriter {
    // The limits below apply only above this word count. Then 40 openings of 120 words and a
    // closing of 120 come to about 4920 words, more only where a single first sentence is longer
    // than its budget.
    static constexpr int wholeTextWords = 30000;
    static constexpr int digestOpenings = 40;
    static constexpr int openingWords = 120;
    static constexpr int digestHeadings = 120;
    static constexpr int questionCharacters = 80;
    static constexpr qsizetype headingCharacters = 100;
    static constexpr int maxTokens = 4000;
    // The most takeaways of a reply that are read: at most 4 are kept.
    static constexpr std::size_t maxReplyTakeaways = 4 * Salience::maxTakeaways;

    struct GistLength {
        int sentences = 2;
        int characters = 220;
        friend bool operator==(const GistLength&, const GistLength&) = default;
    };

    struct Digest {
        QString text;
        // Ids of the sentences listed in text, from openings and closing alike. It has to stay in
        // step with text, as it is what Salience::summary receives as the record of what was
        // shown.
        std::set<QString> sent;
    };

    // The model's answer as decoded, before any check of its lengths or evidence.
    struct Reply {
        struct Takeaway {
            QString text;
            QString evidence;
        };
        QString gist;
        std::vector<Takeaway> takeaways;
    };

    SummaryWriter(ModelConnection connection, QString model,
                  std::shared_ptr<const HTTPSession> session);
    static SummaryWriter apiKey(const QString& key, QString model,
                                std::shared_ptr<const HTTPSession> session) {
        return SummaryWriter(ModelConnection::apiKey(key), std::move(model), std::move(session));
    }

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    // Handed to the provider that the first summary overload creates; the overload that is given a
    // provider does not use it.
    double backoff = 1.0;

    static bool shouldWrite(const Document& document);

    // Blocks its worker thread; throws SalienceError and the provider's errors unchanged.
    Salience summary(const Document& document, const CancelToken& cancel = CancelToken()) const;
    // Works with a provider the caller owns, which must stay alive until the call returns.
    Salience summary(ModelProvider& provider, const Document& document,
                     const CancelToken& cancel = CancelToken()) const;

    static GistLength gistLength(int words);
    static QString prompt(const ReadingPlan& plan);
    static Digest digest(const ReadingPlan& plan);
    static QString system(const GistLength& length, bool digest);
    static const Json& schema();

    // `count` elements from first to last, evenly: index (n − 1)·i / (count − 1).
    template <class T> static std::vector<T> spread(const std::vector<T>& list, int count) {
        const int n = int(list.size());
        if (count <= 0 || count >= n) return list;
        if (count == 1) return {list.front()};
        std::vector<T> picked;
        for (int i = 0; i < count; ++i)
            picked.push_back(list[std::size_t((long long)(n - 1) * i / (count - 1))]);
        return picked;
    }
};

// These specializations must be declared before code decodes a Reply or Takeaway, or the compiler
// would already have instantiated the general template.
template <> struct JsonCodec<SummaryWriter::Reply::Takeaway> {
    static SummaryWriter::Reply::Takeaway decode(const Json& value);
};
template <> struct JsonCodec<SummaryWriter::Reply> {
    static SummaryWriter::Reply decode(const Json& value);
};

} // namespace lumera
