/*
 * Takes one margin thread through a request and turns the outcome into a ledger change. sendAsTask
 * starts the task, send asks the gate and picks the figure, edit or answer road, and sendAnswer
 * gathers, asks and delivers a reply or a hold. The model can go away or the task can be stopped
 * during a wait, so both are checked again before the ledger is touched. answer and dismiss carry
 * out what the reader chose on a thread's line.
 */
#include "margin/MarginModel.h"

#include "Library/LibraryStore.h"
#include "Quiz/LibraryToolSession.h"
#include "Quiz/Writers/AnswerRequest.h"
#include "Quiz/Writers/MarginAnswer.h"
#include "margin/MarginAskThread.h"
#include "margin/MarginSectionPlace.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include "platform/AwaitedWork.h"


// The road of a margin thread to Claude and back: the memory gate first, then the answer
// road with the passages gathered off the main thread, the credential scan in front and the
// reply checked before the thread shows it.

namespace lumera {

namespace {

const QString asking = QStringLiteral("Asking");
const QString agentsSettingsTab = QStringLiteral("agents");

// A road that ends without a reply or a hold would leave the note working with "Stop"
// forever; unless the task was stopped, the question shows as unanswered with "Try again".
void holdIfStillWorking(MarginThreads& ledger, const QUuid& id, const MarginTask& task) {
    if (task.isCancelled())
        return;
    const auto* activity = ledger.activityOf(id);
    const auto* working = activity ? std::get_if<MarginThreads::Working>(activity) : nullptr;
    // Only this task's own working state is replaced. If the road already delivered or held, or
    // another task now works on the thread, that state stays.
    if (working && working->task == task)
        ledger.apply(MarginThreadState::Held{MarginHold::unanswered()}, id);
}

// Flattens the kinds of the hits in order. A kind found in two hits is listed twice.
std::vector<QString> secretKinds(const std::vector<AnswerWriter::SecretHit>& hits) {
    std::vector<QString> kinds;
    for (const auto& hit : hits)
        kinds.insert(kinds.end(), hit.kinds.begin(), hit.kinds.end());
    return kinds;
}

MarginThread::Message notFoundMessage(const std::optional<QString>& read) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = MarginThread::Message::Who::claude;
    // The message is marked by this flag and gets no words here.
    message.notFound = true;
    message.read = read;
    return message;
}

} // namespace

void MarginModel::sendAsTask(const QUuid& id, bool confirmed) {
    QPointer<MarginModel> self(this);
    ledger().run(id, [self, id, confirmed](MarginTask task) -> QCoro::Task<> {
        if (!self)
            co_return;
        // send takes its arguments by value, so they live in its own frame while it is suspended.
        co_await self->send(id, confirmed, task);
    });
}

QCoro::Task<> MarginModel::send(QUuid id, bool confirmed, MarginTask task) {
    // A guarded pointer, because the model may be destroyed while this coroutine waits; it then
    // reads as null.
    QPointer<MarginModel> self(this);
    if (!host())
        co_return;
    const ReaderHost::MemoryRoute route = co_await host()->memoryRoute();
    if (!self || task.isCancelled())
        co_return;
    if (const auto* hold = std::get_if<MemoryHold>(&route)) {
        ledger().apply(MarginThreadState::Held{MarginHold::blocked(*hold)}, id);
        co_return;
    }
    // Looked up only after the wait, since the thread or the session may be gone by then.
    const MarginThread* thread = ledger().thread(id);
    if (!thread || !session_)
        co_return;
    const bool asked = std::any_of(thread->messages.begin(), thread->messages.end(), [](const auto& message) {
        return message.who == MarginThread::Message::Who::you;
    });
    // Refers into route, which lives in this coroutine's frame, so route must stay unchanged until
    // the chosen road has ended.
    const ModelConnection& connection = std::get<ModelConnection>(route);
    // A drawing thread takes the figure road only while it holds no message from the reader. Once
    // the reader has written in it, the same thread takes the answer road.
    if (thread->kind == MarginThread::Kind::draw && !asked)
        co_await sendFigure(self, *thread, connection, confirmed, task);
    else if (thread->kind == MarginThread::Kind::change)
        co_await sendEdit(self, *thread, connection, confirmed, task);
    else
        co_await sendAnswer(self, *thread, connection, confirmed, task);
    if (self)
        holdIfStillWorking(self->ledger(), id, task);
}

// The thread comes in as a copy, so the question stays as it was when asked, even if the ledger
// changes during the waits.
QCoro::Task<> MarginModel::sendAnswer(QPointer<MarginModel> self, MarginThread thread,
                                      ModelConnection connection, bool confirmed, MarginTask task) {
    ReaderHost* host = self->host();
    if (!host)
        co_return;
    ReaderSession& session = *self->session_;
    // A copy, because the reply is built against this plan after two waits, when the session's
    // plan may have changed.
    const ReadingPlan plan = session.plan();
    const QUuid document = session.item().document.id;
    const bool isChat = thread.kind == MarginThread::Kind::chat;

    std::vector<MarginAsk::Thread> others;
    for (const auto& other : self->ledger().threads())
        if (other.id != thread.id)
            others.push_back(askThread(other));
    std::vector<QString> highlights;
    for (const auto& highlight : session.highlights().all())
        highlights.push_back(highlight.text);
    std::optional<QString> gist;
    std::optional<QString> place;
    // The gist, the reader's place and, further down, the line on what was read are for chats
    // only; other kinds of thread leave them empty.
    if (isChat) {
        if (const auto salience = session.currentSalience())
            gist = salience->gist;
        place = readerPlace(session);
    }
    const MarginAsk::Request request =
        MarginAsk::request(askThread(thread), others, highlights, gist, place);
    const MarginAsk::PageFreshness freshness = askFreshness(session.sourcePane().freshness());
    // askFreshness gives an empty result both for missing freshness and for freshness without
    // claims. Passing null when it is missing keeps the two apart.
    const MarginAsk::Place where =
        MarginAsk::place(thread.range, plan, session.citations() ? &*session.citations() : nullptr,
                         session.sourcePane().freshness() ? &freshness : nullptr);

    LibraryStore* store = &host->store();
    // The work runs on another thread with its own copies of the request and the place. The store
    // goes over as a bare pointer, so it has to stay alive until the work ends.
    const MarginAsk::Sources sources = co_await poolWork(self,
        [](LibraryStore* store, MarginAsk::Request request, MarginAsk::Place where, bool isChat) {
            return MarginAsk::gather(*store, request, where, isChat);
        },
        store, request, where, isChat);
    if (!self || task.isCancelled())
        co_return;

    // Without tools Claude can answer only from what is sent along, so no passages and no page
    // context means a hold. With tools the request still goes out, since Claude can look things
    // up.
    if (sources.passages.empty() && !sources.pageContext && !connection.usesTools()) {
        self->ledger().apply(MarginThreadState::Held{MarginHold::nothingToRead()}, thread.id);
        co_return;
    }
    // The parts that exist are joined by a blank line. If neither does, the joined text is empty
    // and the request gets no context at all.
    QStringList context;
    if (request.context)
        context << *request.context;
    if (sources.pageContext)
        context << *sources.pageContext;
    const QString joined = context.join(QStringLiteral("\n\n"));

    AnswerRequest answer(request.question, sources.passages, confirmed, asking,
                         session.settings().resolvedModel(), true,
                         joined.isEmpty() ? std::nullopt : std::optional<QString>(joined),
                         sources.limit);
    // Shared, because the request is copied for the pool: the copy and this coroutine use one
    // session, so its counts can be read here after the run.
    auto tools = std::make_shared<LibraryToolSession>(*store, LibraryToolSession::Scope::of(document),
                                                      confirmed, host->linkedFolders(document));
    answer.tools = tools;
    const CancelToken token = task.token();
    const std::optional<AnswerPhase> phase = co_await poolWork(self,
        [](AnswerRequest answer, ModelConnection connection, CancelToken token) {
            return answer.run(connection, token);
        },
        answer, connection, token);
    // Without a phase this returns with the thread still working, and the check at the end of send
    // turns it into an unanswered hold.
    if (!self || task.isCancelled() || !phase)
        co_return;

    std::optional<QString> read;
    if (isChat) {
        // Starts from what the gathering read and adds the searches and files the tools counted
        // during the run.
        MarginAsk::Read counted = sources.read;
        counted.searches = tools->searches();
        counted.files = tools->filesRead();
        read = counted.line();
    }
    MarginThreads& ledger = self->ledger();
    switch (phase->kind) {
    case AnswerPhase::Kind::answered:
        ledger.deliver(answerMessage(sources.checked(*phase->answer), document, &plan, read),
                       thread.id, task);
        break;
    case AnswerPhase::Kind::notFound:
        ledger.deliver(notFoundMessage(read), thread.id, task);
        break;
    case AnswerPhase::Kind::failed:
        ledger.apply(MarginThreadState::Held{MarginHold::failed(phase->failure)}, thread.id);
        break;
    case AnswerPhase::Kind::blocked:
        ledger.apply(MarginThreadState::Held{MarginHold::secret(secretKinds(phase->hits))},
                     thread.id);
        break;
    // Neither is an outcome, so nothing is applied here; send's closing check then holds the
    // thread as unanswered.
    case AnswerPhase::Kind::idle:
    case AnswerPhase::Kind::writing:
        break;
    }
}

void MarginModel::dismiss(const QUuid& id) {
    const MarginThread* thread = ledger().thread(id);
    // With no reply, or with the thread already gone, a focus on it is cleared before the ledger
    // dismisses it. A thread with a reply leaves the focus alone.
    if (!thread || !thread->hasReply()) {
        const auto* note = focus_.as<MarginFocus::Note>();
        const auto* larger = focus_.as<MarginFocus::Larger>();
        if ((note && note->id == id) || (larger && larger->id == id))
            setFocus({});
    }
    ledger().dismiss(id);
}

void MarginModel::answer(MarginLine::Answer answer, const QUuid& id) {
    switch (answer) {
    case MarginLine::Answer::settings:
        if (ReaderHost* host = this->host())
            host->showSettings(agentsSettingsTab);
        break;
    // The confirmation goes to both the request and its library tools. Trying again sends without
    // it, even if an earlier try was confirmed.
    case MarginLine::Answer::sendAnyway:
        sendAsTask(id, true);
        break;
    case MarginLine::Answer::tryAgain:
        sendAsTask(id, false);
        break;
    case MarginLine::Answer::dismiss:
    // For a thread's line, open has no action of its own and puts the thread away like dismiss.
    case MarginLine::Answer::open:
        dismiss(id);
        break;
    }
}

} // namespace lumera
