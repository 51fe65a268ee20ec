/*
 * Runs one margin question from the secret scan to a phase the margin can show. The run scans the
 * outgoing text unless `confirmed` is set, then hands its settings to an AnswerWriter and turns
 * that writer's outcome or exception into a phase. Once the writer has run, cancellation wins over
 * results and failures alike and yields none. Requests share one HTTP session, which is replaced
 * when the API base changes.
 */
#include "Quiz/Writers/AnswerRequest.h"

#include "Quiz/ModelError.h"

#include <mutex>

namespace lumera {

// Requests hold the session by shared pointer, so one already made keeps its old session alive
// after a replacement.
std::shared_ptr<const HTTPSession> sharedHTTPSession() {
    static std::mutex guard;
    static std::shared_ptr<const HTTPSession> shared;
    const QString base = APIBase::current();
    std::lock_guard lock(guard);
    if (!shared || shared->apiBase() != base)
        shared = std::make_shared<const HTTPSession>(base);
    return shared;
}

AnswerRequest::AnswerRequest(QString question, std::vector<PassageHit> passages, bool confirmed,
                             QString subject, QString model, bool inMargin,
                             std::optional<QString> context, int passageLimit)
    : question(std::move(question)), passages(std::move(passages)), confirmed(confirmed),
      subject(std::move(subject)), model(std::move(model)), session(sharedHTTPSession()),
      inMargin(inMargin), context(std::move(context)), passageLimit(passageLimit) {}

std::optional<AnswerPhase> AnswerRequest::run(const ModelConnection& connection,
                                              const CancelToken& cancel) const {
    std::optional<ModelConnection> using_;
    if (confirmed) {
        if (cancel.isCancelled()) return std::nullopt;
        using_ = connection.confirmingSecrets();
    } else {
        // The scan gets the same passage limit as the writer below; with a smaller one here,
        // passages would be sent unscanned.
        std::vector<AnswerWriter::SecretHit> hits =
            AnswerWriter::secretHits(question, context, passages, passageLimit);
        if (!hits.empty()) return AnswerPhase::blocked(std::move(hits));
        if (cancel.isCancelled()) return std::nullopt;
        using_ = connection;
    }

    AnswerWriter writer(*using_, model, session);
    writer.backoff = backoff;
    writer.inMargin = inMargin;
    writer.context = context;
    writer.passageLimit = passageLimit;
    writer.tools = tools;
    try {
        AnswerWriter::Outcome outcome = writer.answer(question, passages, cancel);
        if (cancel.isCancelled()) return std::nullopt;
        if (auto* answer = std::get_if<PassageAnswer>(&outcome))
            return AnswerPhase::answered(std::move(*answer));
        return AnswerPhase::notFound();
    } catch (const AnswerError& error) {
        // The call went through; its reply could not be traced back to the passages. Saying
        // the model failed would send the reader to look for a fault that is not there.
        if (cancel.isCancelled()) return std::nullopt;
        return AnswerPhase::failed(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        // A cancelled exchange may end in an exception, so the token is asked before the error is
        // worded as a failure.
        if (cancel.isCancelled()) return std::nullopt;
        return AnswerPhase::failed(ModelFailure::message(error));
    }
}

QString MemoryHolds::line(MemoryHold hold) {
    return readsLine(hold).text;
}

} // namespace lumera
