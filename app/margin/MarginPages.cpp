/*
 * Saves a thread's newest answer as a library page, or opens the page already kept for it. The
 * save reports back through a callback and the opening is a coroutine, so both hold the model
 * weakly and check it again after the wait. The thread's id stays in makingPages_ from the request
 * until that callback.
 */
#include "margin/MarginModel.h"

#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

// A thread's answer kept as a page of the library, or that page opened again.

namespace lumera {

namespace {

// Passes over Claude messages without sentences, such as one that holds only an unsaid text. The
// result points into the thread's own messages, so it lasts only while they stay unchanged.
const MarginThread::Message* lastAnswer(const MarginThread& thread) {
    for (auto message = thread.messages.rbegin(); message != thread.messages.rend(); ++message)
        if (message->who == MarginThread::Message::Who::claude && !message->sentences.empty())
            return &*message;
    return nullptr;
}

} // namespace

void MarginModel::makePage(const QUuid& id) {
    ReaderHost* host = this->host();
    const MarginThread* thread = ledger().thread(id);
    if (!host || !session_ || !thread || !thread->hasWordsForAPage())
        return;
    const MarginThread::Message* answer = lastAnswer(*thread);
    if (!answer)
        return;
    // A stored page id counts only while the host still has a summary for it; otherwise a new page
    // is made.
    if (thread->pageID && host->summary(*thread->pageID)) {
        openPage(QPointer<MarginModel>(this), *thread->pageID);
        return;
    }
    // A repeated request during the save stops here, so one thread never has two saves under way.
    if (!makingPages_.insert(id).second)
        return;
    QString question;
    for (auto message = thread->messages.rbegin(); message != thread->messages.rend(); ++message)
        if (message->who == MarginThread::Message::Who::you) {
            question = message->text;
            break;
        }
    const QString quoted = thread->range ? thread->range->quote : QString();
    // With no question from the reader, the quoted words stand in; a thread without a range falls
    // back to the document's title.
    if (question.isEmpty())
        question = thread->range ? quoted : session_->item().document.title;
    QPointer<MarginModel> self(this);
    host->saveAnswerPage(*answer, question, quoted, *session_, [self, id](std::optional<QUuid> page) {
        if (!self)
            return;
        // Cleared before the result is looked at, so a failed save can be tried again.
        self->makingPages_.erase(id);
        if (!page)
            return;
        self->ledger().update(id, [&page](MarginThread& kept) { kept.pageID = page; });
        openPage(self, *page);
    });
}

QCoro::Task<> MarginModel::openPage(QPointer<MarginModel> self, QUuid page) {
    ReaderHost* host = self->host();
    const std::optional<LibraryEntry> entry = co_await host->entry(page);
    // The model or its host may have gone during the wait, so both are looked up afresh.
    if (!self || !entry || !self->host())
        co_return;
    self->host()->open(*entry, true);
}

} // namespace lumera
