/*
 * Margin commands here work mostly by moving one shared value, the focus, from state to state. A
 * why note passes through several of them: highlight() records the ids that exist and the time,
 * typeAheadWhy() collects keys while the new highlight is awaited, openNewWhy() opens the editor
 * on a highlight outside a given set, and saveWhy() closes the editor before storeWhy() waits for
 * the store. Commands that need highlights, the plan or the source pane check for a session first,
 * since these belong to it.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

// The margin's commands that ask Claude nothing: Escape, highlighting with its why note, the
// figure key, opening and closing notes, and the way back after a jump.

namespace lumera {

namespace {

bool hasFigures(const MarginThread& thread) {
    return std::any_of(thread.messages.begin(), thread.messages.end(),
                       [](const auto& message) { return !message.figures.empty(); });
}

} // namespace

// Undoes one layer per call, in the order of the tests, and returns true if there was one. With a
// page figure showing and a note open, the first call closes the figure and leaves the note's turn
// to a later call.
bool MarginModel::escape() {
    if (pageFigure_) {
        closePageFigure();
        return true;
    }
    if (focus_.is<MarginFocus::Menu>() || focus_.is<MarginFocus::Asking>()) {
        page().clearSelection();
        setFocus({});
        setAskDraft(QString());
        return true;
    }
    if (focus_.is<MarginFocus::Presence>()) {
        leavePresence();
        return true;
    }
    if (focus_.is<MarginFocus::Note>() || focus_.is<MarginFocus::Why>()) {
        setFocus({});
        return true;
    }
    if (focus_.is<MarginFocus::Larger>()) {
        closeLarger();
        return true;
    }
    // Tested before the chat, so with words selected beside an open chat the first call drops the
    // selection and the chat stays.
    if (page().selection()) {
        page().clearSelection();
        return true;
    }
    if (focus_.is<MarginFocus::Chat>()) {
        setFocus({});
        return true;
    }
    return false;
}

bool MarginModel::highlight() {
    if (!session_)
        return false;
    ReaderSession& session = *session_;
    // On this path the session's highlights decide what to mark and whether it worked; no why note
    // is awaited.
    if (session.screen() != ReaderSession::Screen::page || session.sourcePane().claimInPane())
        return session.highlights().highlightHere();
    const auto words = commandWords();
    // Without words the command still returns true: it was handled, by a hint.
    if (!words) {
        hintNoWords();
        return true;
    }
    page().clearSelection();
    if (!focus_.is<MarginFocus::Note>() && !focus_.is<MarginFocus::Chat>())
        setFocus({});
    setUsed(true);
    // The ids must be taken before the highlight is made. With A and B recorded and C made, C is
    // the one not in the set; recorded afterwards, C could not be told apart.
    QSet<QUuid> before;
    for (const auto& highlight : session.highlights().all())
        before.insert(highlight.id);
    whyWaiting_ = before;
    // Keys left from an earlier highlight would otherwise end up in this one's note.
    whyAhead_.clear();
    whySaveAhead_ = false;
    whyWaitingSince_ = clock_->uptime();
    session.highlights().highlight(*words);
    return true;
}

void MarginModel::toggleLarger(bool full) {
    if (pageFigure_) {
        closePageFigure();
        return;
    }
    if (focus_.is<MarginFocus::Larger>()) {
        if (full)
            toggleLargerFull();
        else
            closeLarger();
        return;
    }
    std::optional<QUuid> chosen;
    if (const auto* note = focus_.as<MarginFocus::Note>())
        if (const MarginThread* open = ledger().thread(note->id); open && hasFigures(*open))
            chosen = open->id;
    // There is no break, so the last match wins: with figures in the first and second of three
    // threads, the second is chosen.
    if (!chosen)
        for (const auto& thread : visibleThreads())
            if (hasFigures(thread))
                chosen = thread.id;
    if (chosen) {
        openLarger(*chosen, full);
        return;
    }
    if (const auto block = firstPageFigure())
        openPageFigure(*block);
}

void MarginModel::openNote(const MarginThread& thread) {
    if (hintIfHidden())
        return;
    page().clearSelection();
    if (session_)
        session_->sourcePane().closeSourcePane();
    // A thread without a range has no words on the page to stand beside, so the chat is opened for
    // it.
    setFocus(thread.range ? MarginFocus{MarginFocus::Note{thread.id}} : MarginFocus{MarginFocus::Chat{}});
}

void MarginModel::toggleNote(const QUuid& id) {
    page().clearSelection();
    if (session_)
        session_->sourcePane().closeSourcePane();
    setFocus(openThread() == id ? MarginFocus{} : MarginFocus{MarginFocus::Note{id}});
}

void MarginModel::clearFocus() { setFocus({}); }

std::optional<QString> MarginModel::backLabel() {
    if (!backToken_ || !session_)
        return std::nullopt;
    const auto place = pagePlace(*backToken_);
    if (!place)
        return std::nullopt;
    if (place->here)
        return place->above ? QStringLiteral("Back up") : QStringLiteral("Back down");
    // Sections count from zero inside and from one for the reader: section 2 reads "Back to
    // section 3".
    return QStringLiteral("Back to section %1").arg(place->section + 1);
}

void MarginModel::goBack() {
    if (!backToken_)
        return;
    // The token is copied and cleared before the jump, so a way back serves once, even when the
    // token lies outside the plan.
    const int token = *backToken_;
    setBackToken(std::nullopt);
    if (!session_)
        return;
    if (token >= 0 && token < int(session_->plan().tokens.size())) {
        session_->go(token);
        session_->save();
    }
}

bool MarginModel::isHighlighted(const MarginThread& thread) const {
    if (!thread.range || !session_)
        return false;
    const WordRange& words = *thread.range;
    for (const auto& range : session_->highlights().ranges()) {
        // Both ends of a range are included: words 5 to 8 meet a highlight of 8 to 10, but not one
        // of 9 to 10.
        if (words.last < range.first || range.last < words.first)
            continue;
        // A table is one token: two one-token ranges on it count only on the same row.
        if (range.last > range.first || words.last > words.first || !range.row || !words.row ||
            range.row == words.row)
            return true;
    }
    return false;
}

void MarginModel::highlightWords(const QUuid& id) {
    const MarginThread* thread = ledger().thread(id);
    if (thread && thread->range && session_)
        session_->highlights().highlight(*thread->range);
}

void MarginModel::setWhyDraft(const QString& draft) { assign(whyDraft_, draft, Field::whyDraft); }

void MarginModel::editWhy(const QUuid& highlight) {
    if (!session_)
        return;
    for (const auto& made : session_->highlights().all()) {
        if (made.id != highlight)
            continue;
        page().clearSelection();
        setWhyDraft(made.why.value_or(QString()));
        setFocus({MarginFocus::Why{highlight}});
        return;
    }
}

void MarginModel::openNewWhy(const QSet<QUuid>& besides) {
    // Both are emptied before the first return, so typed-ahead keys are dropped when the editor
    // may not open.
    const QString typed = std::exchange(whyAhead_, QString());
    const bool save = std::exchange(whySaveAhead_, false);
    if (!whyMayOpen() || !session_)
        return;
    for (const auto& made : session_->highlights().all()) {
        if (besides.contains(made.id))
            continue;
        setWhyDraft(typed.left(Highlight::maxWhy));
        setFocus({MarginFocus::Why{made.id}});
        // saveWhy() takes the id from the Why focus, so it can only follow setFocus().
        if (save)
            saveWhy();
        return;
    }
}

// A held library makes the store give up after five seconds; a note not come by then is not
// coming, and the keys are the page's again.
constexpr double whyComingSeconds = 10;

bool MarginModel::whyComing() const {
    // A save key ends the typing ahead at once; otherwise it lasts while less than the limit has
    // passed, so at exactly 10 seconds it is over.
    return whyWaiting_ && !whySaveAhead_ && clock_->uptime() - whyWaitingSince_ < whyComingSeconds;
}

void MarginModel::typeAheadWhy(AheadKey key, const QString& text) {
    if (!whyComing())
        return;
    switch (key) {
    case AheadKey::text:
        whyAhead_ += text;
        break;
    case AheadKey::erase:
        whyAhead_.chop(1);
        break;
    case AheadKey::save:
        whySaveAhead_ = true;
        break;
    case AheadKey::skip:
        whyWaiting_.reset();
        whyAhead_.clear();
        break;
    }
}

void MarginModel::saveWhy() {
    const auto* why = focus_.as<MarginFocus::Why>();
    if (!why)
        return;
    // Id and draft are copied first, because setFocus() replaces the focus that why points into.
    const QUuid id = why->id;
    const QString text = whyDraft_;
    setWhyDraft(QString());
    setFocus({});
    storeWhy(QPointer<MarginModel>(this), id, text);
}

// A note the store refused is not lost: the editor opens on it again with the typed text,
// while the notice tells why it was not kept.
QCoro::Task<> MarginModel::storeWhy(QPointer<MarginModel> self, QUuid id, QString text) {
    ReaderHost* host = self->host();
    if (!host)
        co_return;
    const bool stored = co_await host->setWhy(id, text);
    // While the store works, the model can go away or the reader can open something else. The
    // pointer is therefore tested again, and the editor returns only if nothing has the focus.
    if (stored || !self || !self->focus_.is<MarginFocus::None>())
        co_return;
    self->setWhyDraft(text);
    self->setFocus({MarginFocus::Why{id}});
}

void MarginModel::skipWhy() {
    if (!focus_.is<MarginFocus::Why>())
        return;
    setWhyDraft(QString());
    setFocus({});
}

} // namespace lumera
