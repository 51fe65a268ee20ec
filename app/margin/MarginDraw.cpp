/*
 * Has a writer draw figures for a thread's words and puts the outcome on the thread, either as a
 * message or as a hold. Everything the writer needs is gathered before the wait, the drawing runs
 * on the pool, and the ledger is touched again only once the model is known to be alive and the
 * task not cancelled.
 */
#include "margin/MarginModel.h"

#include "Library/LibraryStore.h"
#include "Pages/Folders/SecretScan.h"
#include "Quiz/LibraryToolSession.h"
#include "Quiz/ModelError.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/FigureWriter.h"
#include "margin/MarginConnection.h"
#include "margin/MarginThreads.h"
#include "platform/AwaitedWork.h"
#include "reader/ReaderHost.h"

#include <set>

// The figure road: Claude draws the thread's words, or the whole section of a shape offer.

namespace lumera {

// The model may be destroyed during the wait, hence the guarded pointer; it must be alive at the
// start, where it is used unchecked.
QCoro::Task<> MarginModel::sendFigure(QPointer<MarginModel> self, MarginThread thread,
                                      ModelConnection connection, bool confirmed, MarginTask task) {
    if (!thread.range || !self->session_)
        co_return;
    ReaderSession& session = *self->session_;
    const ReadingPlan plan = session.plan();
    WordRange words = *thread.range;
    // A shape thread covers its whole section. The section's upper bound is exclusive, so tokens
    // 40 up to 90 become words 40 to 89.
    if (thread.shape)
        if (const ReadingPlan::Section* section = plan.section(words.first);
            section && section->tokens.contains(words.first))
            words = wordRange(plan, section->tokens.lower, section->tokens.upper - 1);
    const QString quoted = quote(plan, words.first, words.last);

    // The quoted words are scanned before a writer is made; a finding leaves the secret hold and
    // ends the task. Confirmed words skip the scan.
    if (!confirmed)
        if (auto kinds = SecretScan::kinds(quoted); !kinds.empty()) {
            self->ledger().apply(MarginThreadState::Held{MarginHold::secret(std::move(kinds))}, thread.id);
            co_return;
        }

    // The set keeps each sentence once and in reading order, however many of its tokens are
    // covered.
    std::set<int> indices;
    for (int token = words.first; token <= words.last && token < int(plan.tokens.size()); ++token)
        if (const OptionalIndex sentence = plan.sentenceOf(token))
            indices.insert(*sentence);
    std::vector<FigureWriter::Sentence> sentences;
    for (const int index : indices)
        sentences.emplace_back(plan.sentences[std::size_t(index)].id(),
                               plan.text(plan.sentences[std::size_t(index)]));
    // Words outside any sentence go as one piece named after their first token, such as t120.
    if (sentences.empty())
        sentences.emplace_back(QStringLiteral("t%1").arg(words.first), quoted);

    FigureWriter writer(confirmedIf(connection, confirmed), session.settings().resolvedModel(),
                        sharedHTTPSession());
    if (ReaderHost* host = self->host()) {
        const QUuid document = session.item().document.id;
        writer.tools = std::make_shared<LibraryToolSession>(host->store(), LibraryToolSession::Scope::of(document),
                                                            confirmed, host->linkedFolders(document));
    }
    const std::vector<FigureWriter::Sentence> context =
        FigureWriter::context(std::vector<int>(indices.begin(), indices.end()), plan);
    const QString title = session.item().document.title;

    FigureWriter::Written written;
    std::exception_ptr failure;
    try {
        // The work takes its arguments by value and captures nothing, so the pool thread does not
        // reach into the model.
        written = co_await poolWork(self,
            [](FigureWriter writer, QString quoted, std::vector<FigureWriter::Sentence> sentences,
               std::vector<FigureWriter::Sentence> context, QString title,
               std::optional<SectionPlan::Shape::Kind> form, CancelToken token) {
                return writer.figures(quoted, sentences, context, title, form, token);
            },
            writer, quoted, sentences, context, title, thread.shape, task.token());
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // The failure is only kept here, so that the check for a lost model or a cancelled task
        // comes before any hold is written.
        failure = unwrapped(std::current_exception());
    }
    if (!self || task.isCancelled())
        co_return;
    if (failure) {
        self->ledger().apply(MarginThreadState::Held{holdFor(failure)}, thread.id);
        co_return;
    }
    MarginThread::Message drawn;
    drawn.id = QUuid::createUuid();
    drawn.who = MarginThread::Message::Who::claude;
    drawn.figures = written.figures;
    // Drawing nothing is not a failure: the message is still delivered, marked as not found.
    drawn.notFound = written.figures.empty();
    self->ledger().deliver(drawn, thread.id, task);
}

} // namespace lumera
