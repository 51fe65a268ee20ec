#pragma once

#include "Import/FigureCheck.h"
#include "Library/Highlights/MarginThread.h"
#include "Model/SectionPlan.h"
#include "Platform/CancelToken.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

class LibraryToolSession;

// One figure as the margin keeps it: a self-contained HTML fragment with its one-line
// texts and the sentences it draws.
using MarginFigure = MarginThread::Figure;

// The tests a figure passes before it is shown. Model-written HTML stays untrusted: the
// figure page's policy and rule list are what keep it in; this is a first filter.
namespace FigureCheck {
inline constexpr qsizetype maxLine = 70;
inline constexpr qsizetype maxCaption = 220;

// The fields' problems first, then the fragment's (htmlProblem).
std::optional<QString> problem(const MarginFigure& figure);
bool oneLine(const QString& text, qsizetype max);
} // namespace FigureCheck

// Asks Claude to draw the idea in the reader's selected words, and keeps the figures that
// pass their tests.
struct FigureWriter {
    static constexpr int maxFigures = 3;
    static constexpr int contextWords = 6000;
    static constexpr int toolTurns = 10;
    static constexpr int maxTokens = 64000;
    static constexpr qsizetype reasonTitle = 40;
    // The most of a reply that is read: the prompt asks for one figure, three at most, each
    // showing some of the sentences given.
    static constexpr std::size_t maxReplyFigures = 4 * maxFigures;
    static constexpr std::size_t maxReplySentences = 1000;

    using Sentence = std::pair<QString, QString>; // id, text

    struct Reply {
        std::vector<MarginFigure> figures;
    };
    struct ReplyFigure; // the codec of one figure as a reply gives it

    struct Written {
        std::vector<MarginFigure> figures;
        std::vector<QString> dropped;
        friend bool operator==(const Written&, const Written&) = default;
    };

    FigureWriter(ModelConnection connection, QString model,
                 std::shared_ptr<const HTTPSession> session);

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    double backoff = 1.0;
    std::shared_ptr<LibraryToolSession> tools;

    // Blocks its worker thread. A reply that does not decode or was cut off is asked for
    // once more; every other failure passes at once.
    Written figures(const QString& words, const std::vector<Sentence>& sentences,
                    const std::vector<Sentence>& section, const QString& title,
                    std::optional<SectionPlan::Shape::Kind> form,
                    const CancelToken& cancel = CancelToken()) const;
    Written figures(ModelProvider& provider, bool offersTools, const QString& words,
                    const std::vector<Sentence>& sentences, const std::vector<Sentence>& section,
                    const QString& title, std::optional<SectionPlan::Shape::Kind> form,
                    const CancelToken& cancel = CancelToken()) const;

    ClaudeClientRequest request(const QString& words, const std::vector<Sentence>& sentences,
                                const std::vector<Sentence>& section, const QString& title,
                                std::optional<SectionPlan::Shape::Kind> form) const;
    static std::vector<Sentence> context(const std::vector<int>& around, const ReadingPlan& plan);
    static Written checked(const Reply& reply, const std::vector<Sentence>& sentences,
                           const std::vector<Sentence>& section);
    static const QString& system();
    static const Json& schema();
};

template <> struct JsonCodec<FigureWriter::ReplyFigure> {
    static MarginFigure decode(const Json& value);
};
template <> struct JsonCodec<FigureWriter::Reply> {
    static FigureWriter::Reply decode(const Json& value);
};

} // namespace lumera
