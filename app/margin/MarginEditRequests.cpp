/*
 * Runs one request from a change thread: it picks the last message by the reader, gathers the
 * target and context blocks, has the writer work on a pool and passes the proposals to
 * receiveEdits. A failure, or a range with no target blocks, puts the thread on hold in the ledger
 * instead.
 */
#include "margin/MarginModel.h"

#include "Quiz/ModelError.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/EditWriter.h"
#include "margin/MarginConnection.h"
#include "margin/MarginThreads.h"
#include "platform/AwaitedWork.h"


// The edit road: Claude proposes edits of the blocks under a change thread's words, for the
// reader's last request.

namespace lumera {

// Takes its arguments by value, as they must live across the suspension.
QCoro::Task<> MarginModel::sendEdit(QPointer<MarginModel> self, MarginThread thread,
                                    ModelConnection connection, bool confirmed, MarginTask task) {
    if (!thread.range || !self->session_)
        co_return;
    std::optional<QString> asked;
    for (auto message = thread.messages.rbegin(); message != thread.messages.rend(); ++message)
        if (message->who == MarginThread::Message::Who::you) {
            asked = message->text;
            break;
        }
    if (!asked)
        co_return;
    ReaderSession& session = *self->session_;
    // Copied, so the work does not depend on the session while it runs.
    const Document document = session.item().document;
    const ReadingPlan plan = session.plan();
    const EditWriter::Blocks blocks = EditWriter::blocks(thread.range, nullptr, plan);
    if (blocks.targets.empty()) {
        self->ledger().apply(MarginThreadState::Held{MarginHold::nothingToRead()}, thread.id);
        co_return;
    }
    const EditWriter writer(confirmedIf(connection, confirmed), session.settings().resolvedModel(),
                            sharedHTTPSession());

    EditWriter::Written written;
    std::exception_ptr failure;
    try {
        written = co_await poolWork(self,
            [](EditWriter writer, QString asked, std::vector<Block> targets, std::vector<Block> context,
               Document document, CancelToken token) {
                return writer.edits(asked, targets, context, document, token);
            },
            writer, *asked, blocks.targets, blocks.context, document, task.token());
    } catch (const OwnerGone&) {
        // The model is gone, so there is no ledger to record a failure in.
        throw;
    } catch (...) {
        failure = unwrapped(std::current_exception());
    }
    // Checked before the failure is, so a cancelled task does not put its thread on hold.
    if (!self || task.isCancelled())
        co_return;
    if (failure) {
        self->ledger().apply(MarginThreadState::Held{holdFor(failure)}, thread.id);
        co_return;
    }
    self->receiveEdits(std::move(written.proposals), written.why, thread.id, *asked, task);
}

} // namespace lumera
