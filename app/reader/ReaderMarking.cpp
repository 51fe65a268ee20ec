/*
 * Decides when the open document needs a written summary and takes the request from the first
 * check to the stored result. askForSummary() runs its checks, claims the document's key in
 * asking(), which all sessions share, and passes one copy of the document through the connection
 * lookup to the summarizer. The outcome ends in one `done` closure, which merges the salience into
 * the session or records the failure, and then frees the key. A key in failed_ blocks later asks.
 * The shared set has no lock, so all of this belongs on the main thread.
 */
#include "reader/ReaderMarking.h"

#include "Quiz/ModelError.h"
#include "Quiz/Writers/SummaryWriter.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <QPointer>

namespace lumera {

namespace {

// Empty until setSummarizer() runs; askForSummary() then ends without sending.
ReaderMarking::Summarizer& summarizer() {
    static ReaderMarking::Summarizer installed;
    return installed;
}

ReaderMarking::ConnectionLookup& connectionLookup() {
    static ReaderMarking::ConnectionLookup installed;
    return installed;
}

} // namespace

ReaderMarking::ReaderMarking(ReaderSession& session) : QObject(&session), session_(session) {}

// The parent session deletes this object from its QObject base, when the session's own members are
// already gone, so nothing here may use session_. The flag tells a `done` still on its way that
// its answer is unwanted.
ReaderMarking::~ReaderMarking() {
    for (const auto& [key, request] : tasks_) {
        request->cancelled = true;
        asking().erase(key);
    }
}

std::set<QString>& ReaderMarking::asking() {
    static std::set<QString> keys;
    return keys;
}

void ReaderMarking::setSummarizer(Summarizer installed) {
    summarizer() = std::move(installed);
}

void ReaderMarking::setConnectionLookup(ConnectionLookup lookup) {
    connectionLookup() = std::move(lookup);
}

// The same in every session of one document, which is what lets asking() work across tabs.
QString ReaderMarking::key() const {
    return session_.item().document.id.toString(QUuid::WithoutBraces).toUpper() +
           QStringLiteral("/summary");
}

// Lifts only the failures that came from held credentials; other final failures keep blocking.
void ReaderMarking::forgetHeld() {
    for (const QString& key : held_)
        failed_.erase(key);
    held_.clear();
    confirmedText_ = session_.contentHash();
}

Salience ReaderMarking::baseSalience() const {
    if (auto current = session_.currentSalience())
        return *current;
    return Salience::empty(session_.plan(), session_.settings().resolvedModel());
}

bool ReaderMarking::secretsConfirmed() const {
    if (session_.item().document.secretsConfirmed.value_or(false)) return true;
    return confirmedText_ && *confirmedText_ == session_.contentHash();
}

void ReaderMarking::setSummaryWaiting(bool waiting) {
    if (summaryWaiting_ == waiting)
        return;
    summaryWaiting_ = waiting;
    emit summaryWaitingChanged();
}

void ReaderMarking::askForSummary() {
    if (!session_.settings().readWithClaude())
        return;
    if (session_.phase() == ReaderSession::Phase::finished)
        return;
    // Noted before the checks below, so that positionEffect() does not ask again on each move
    // within this section.
    const ReadingPlan::Section* section = session_.plan().section(session_.position());
    markedAround_ = section ? std::optional<int>(section->index) : std::nullopt;
    const QString requestKey = key();
    if (const auto current = session_.currentSalience(); current && current->takeaways)
        return;
    if (!SummaryWriter::shouldWrite(session_.item().document))
        return;
    if (failed_.count(requestKey))
        return;
    // insert() reports false when a request already holds the key, here or in another tab. Each
    // path after this must reach `done`, or the document stays blocked.
    if (!asking().insert(requestKey).second)
        return;

    // One copy for the whole ask, however many hands it passes through.
    auto copy = std::make_shared<const Document>(session_.item().document);
    const bool confirmed = secretsConfirmed();
    const QString model = session_.settings().resolvedModel();
    // The plan of the text sent: a summary that comes back after an edit belongs to it, not
    // to the edited text. Its hash is worked out only when a summary comes back.
    const std::shared_ptr<const ReadingPlan> sent = session_.sharedPlan();
    // Set before the lookup: without one, `done` runs inside this very call, and finish() has to
    // find the state it clears.
    setSummaryWaiting(true);
    auto request = std::make_shared<Request>();
    tasks_[requestKey] = request;

    QPointer<ReaderMarking> self(this);
    auto done = [self, requestKey, request, sent](Outcome outcome) {
        if (self && !request->cancelled) {
            if (const auto* written = std::get_if<Salience>(&outcome)) {
                Salience merged = self->baseSalience().summarized(*written);
                // Comparing addresses is enough to see that the plan is unchanged: `sent` keeps
                // its plan alive, so a new plan cannot take the same address.
                merged.contentHash = &self->session_.plan() == sent.get()
                                         ? self->session_.contentHash()
                                         : Salience::contentHashOf(*sent);
                self->session_.setSalience(merged);
            } else {
                self->recordFailure(std::get<std::exception_ptr>(outcome), requestKey);
            }
        }
        // A cancelled request records nothing, and still lets the document be asked again.
        if (self)
            self->finish(requestKey);
        else
            asking().erase(requestKey);
    };
    auto withConnection = [copy, model, request,
                           done](std::optional<ModelConnection> connection) mutable {
        if (!connection || !summarizer() || request->cancelled) {
            // Nothing is sent: the copy goes before the overview is made again without its wait.
            copy.reset();
            done(std::exception_ptr());
            return;
        }
        summarizer()(*copy, *connection, model, done);
    };
    // Without a lookup (no application around the session) nothing is sent.
    if (connectionLookup())
        connectionLookup()(confirmed, withConnection);
    else
        withConnection(std::nullopt);
}

void ReaderMarking::finish(const QString& key) {
    asking().erase(key);
    setSummaryWaiting(false);
    tasks_.erase(key);
}

// Only flags the requests. Their keys stay in asking() until each `done` runs, so a new ask before
// that is turned away.
void ReaderMarking::cancelAll() {
    for (auto& [key, request] : tasks_)
        request->cancelled = true;
    tasks_.clear();
    markedAround_.reset();
}

void ReaderMarking::recordFailure(const std::exception_ptr& error, const QString& key) {
    if (!error)
        return; // nothing connected: ends quietly, asked again later
    // Rethrowing is how the type behind the pointer is found. A held request is also noted in
    // held_, so that forgetHeld() knows which failures to lift; whether the key blocks later asks
    // is decided separately below.
    try {
        std::rethrow_exception(error);
    } catch (const SecretHeld& held) {
        if (ReaderHost* host = session_.host())
            host->holdSecrets(held.kinds, session_.item().document.id);
        held_.insert(key);
    } catch (...) {
    }
    if (ModelFailure::isFinal(error))
        failed_.insert(key);
}

} // namespace lumera
