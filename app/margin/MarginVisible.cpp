/*
 * Filters the ledger's threads by the tokens on the page and by the margin's focus, and reacts
 * when the page moves or a reply arrives. pageThreads feeds visibleThreads, whose cached list
 * serves showsMark and updateOffView; markedThreads reads the ledger itself, against the laid-out
 * tokens. A reply whose words are off the page goes from replied, which labels where it landed, to
 * openLanded, which takes the reader there, or to pageDidChange, which drops the label once the
 * words come into view. session_ can be null, so code here tests it before use.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginReads.h"
#include "margin/MarginShapes.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderSession.h"

// Which threads the page shows beside it and as marks, which notes are scrolled out of the
// notes column, and what the margin does as the page moves.

namespace lumera {

namespace {

// A WordRange includes its last word, while the tokens stop before upper, hence the uneven
// comparisons. With tokens 100 to 200, words 95–100 are on the page and words 200–210 are not. No
// tokens means nothing is on it.
bool isOn(const WordRange& range, const std::optional<IndexRange>& tokens) {
    return tokens && range.first < tokens->upper && range.last >= tokens->lower;
}

} // namespace

// Note and Larger are the two kinds of focus that name an open thread here; any other gives
// nullopt.
std::optional<QUuid> MarginModel::openThread() const {
    if (const auto* note = focus_.as<MarginFocus::Note>())
        return note->id;
    if (const auto* larger = focus_.as<MarginFocus::Larger>())
        return larger->id;
    return std::nullopt;
}

bool MarginModel::isOnVisiblePage(const WordRange& range) { return isOn(range, page().visibleTokens()); }

// Returns copies in the ledger's order. A thread without a range has no place on the page and is
// passed over, as is one that no longer stands in the session's plan.
std::vector<MarginThread> MarginModel::pageThreads() {
    std::vector<MarginThread> shown;
    if (!session_ || !page().layout())
        return shown;
    const auto visible = page().visibleTokens();
    for (const auto& thread : ledger().threads())
        if (thread.range && isOn(*thread.range, visible) && thread.stands(session_->plan()))
            shown.push_back(thread);
    return shown;
}

// Asked several times a frame while the page scrolls (column, overlay, off-view report):
// found again only when something it is made from changed.
const std::vector<MarginThread>& MarginModel::visibleThreads() {
    const auto* presence = focus_.as<MarginFocus::Presence>();
    VisibleKey key;
    key.inChat = focus_.is<MarginFocus::Chat>() || (presence && presence->inChat);
    key.onPage = session_ && session_->screen() == ReaderSession::Screen::page;
    // In the chat or off the page the rest of the key keeps its defaults, so scrolling or ledger
    // changes there cause no rebuild. Anything new that affects the list below must also go into
    // the key, or a stale list is returned.
    if (key.onPage && !key.inChat) {
        key.threads = ledger().revision();
        key.plan = planRevision_;
        key.tokens = page().layout() ? page().visibleTokens() : std::nullopt;
        key.open = openThread();
        key.show = display_.show();
        key.speak = display_.speak();
    }
    if (visibleKey_ == key)
        return visible_;
    // The returned reference is to this one list, so a later call that finds another key changes
    // what an earlier caller holds.
    visibleKey_ = key;
    visible_.clear();
    if (key.onPage && !key.inChat)
        visible_ = MarginThread::visible(pageThreads(), key.show, key.speak, key.open);
    return visible_;
}

std::vector<MarginThread> MarginModel::markedThreads() {
    std::vector<MarginThread> marked;
    if (!session_ || !page().layout())
        return marked;
    const IndexRange laidOut = page().layout()->tokens;
    for (const auto& thread : ledger().threads()) {
        if (!thread.range)
            continue;
        // One end inside the layout is enough, so a thread running over the page's edge keeps its
        // mark. This tests the laid-out tokens, not the visible ones that pageThreads uses.
        if (!laidOut.contains(thread.range->first) && !laidOut.contains(thread.range->last))
            continue;
        if (thread.stands(session_->plan()))
            marked.push_back(thread);
    }
    return marked;
}

// Marks of kind read follow the notes column: they show just while their thread is in
// visibleThreads, and so vanish in the chat. Other kinds keep their mark whatever the column
// shows.
bool MarginModel::showsMark(const MarginThread& thread) {
    if (thread.kind != MarginThread::Kind::read)
        return true;
    for (const auto& visible : visibleThreads())
        if (visible.id == thread.id)
            return true;
    return false;
}

bool MarginModel::showsNotes() const {
    if (!session_ || session_->screen() != ReaderSession::Screen::page)
        return false;
    // The column gives way to the chat and to a note shown larger, and below also to a presence
    // inside the chat, the open keys and the source pane.
    if (display_.show() == MarginShow::off || focus_.is<MarginFocus::Chat>() ||
        focus_.is<MarginFocus::Larger>())
        return false;
    if (const auto* presence = focus_.as<MarginFocus::Presence>(); presence && presence->inChat)
        return false;
    return !session_->keysOpen() && !session_->sourcePane().showsSource();
}

// Joins the section's index and the first shown token, so section 2 starting at token 350 gives
// "2/350". Without a session, or where neither is known, the parts stay 0.
QString MarginModel::pageKey() const {
    int section = 0;
    int first = 0;
    if (session_) {
        if (const auto* holding = session_->sectionAtPosition();
            holding && holding->tokens.contains(session_->position()))
            section = holding->index;
        if (const auto shown = session_->shownTokens())
            first = shown->lower;
    }
    return QStringLiteral("%1/%2").arg(section).arg(first);
}

// A call without a viewport reuses the last one given, so moved notes can be sorted again without
// a scroll. Until a first viewport arrives nothing is reported.
void MarginModel::updateOffView(std::optional<std::pair<double, double>> viewport) {
    if (viewport)
        notesViewport_ = viewport;
    if (!notesViewport_)
        return;
    const auto [lo, hi] = *notesViewport_;
    const std::optional<QUuid> open = openThread();
    OffView fresh;
    for (const auto& thread : visibleThreads()) {
        // A note without a recorded frame has no known position, so it counts as neither above nor
        // below.
        const auto frame = noteFrames_.find(thread.id);
        if (frame == noteFrames_.end())
            continue;
        const QRectF& at = frame->second;
        // A note not open is above once more than half a point of its top is cut off; the
        // open one, which may be tall, only when at most the edge's worth of it shows.
        if (thread.id != open && at.top() < lo - offViewSlack)
            fresh.above.push_back(thread.id);
        else if (at.bottom() <= lo + offViewEdge)
            fresh.above.push_back(thread.id);
        else if (at.top() >= hi - offViewEdge)
            fresh.below.push_back(thread.id);
    }
    assign(offView_, std::move(fresh), Field::offView);
}

// A thread already open, even as the larger note, is left as it is, so its focus is not switched
// back to the plain note.
void MarginModel::bringNote(const QUuid& id) {
    if (openThread() == id)
        return;
    page().clearSelection();
    if (session_)
        session_->sourcePane().closeSourcePane();
    setFocus({MarginFocus::Note{id}});
}

// Compares heights only: the dot's middle must lie within the ask box stretched by askBoxReach at
// both ends, limits included.
bool MarginModel::isUnderAskBox(const QUuid& id) const {
    const auto dot = dots_.find(id);
    if (!focus_.is<MarginFocus::Asking>() || !askFrame_ || dot == dots_.end())
        return false;
    const double middle = dot->second.center().y();
    return middle >= askFrame_->top() - askBoxReach && middle <= askFrame_->bottom() + askBoxReach;
}

std::optional<MarginModel::PagePlace> MarginModel::pagePlace(int token) {
    if (!session_)
        return std::nullopt;
    const ReadingPlan& plan = session_->plan();
    const ReadingPlan::Section* section = nullptr;
    for (const auto& candidate : plan.sections)
        if (candidate.tokens.contains(token))
            section = &candidate;
    if (!section)
        return std::nullopt;
    const auto visible = page().visibleTokens();
    // Above and below are measured from the first visible token, or from the reading position when
    // none is known. If 400 is first, token 350 is above, while 400 and later count as not above.
    const int reference = visible ? visible->lower : session_->position();
    const ReadingPlan::Section* reading = session_->sectionAtPosition();
    // sectionAtPosition may give a section that does not hold the position, so containment is
    // tested before the place counts as here.
    const bool here = reading && reading->tokens.contains(session_->position()) &&
                      reading->index == section->index;
    return PagePlace{section->index, here, token < reference};
}

QString MarginModel::offPageLabel(const ReadingPlan::Sentence& sentence) {
    const auto place = pagePlace(sentence.tokens.lower);
    if (!place || !session_)
        return QString();
    const ReadingPlan& plan = session_->plan();
    // Uses the section's index as its position in plan.sections, so the two must agree.
    const QString words = plan.label(plan.sections[std::size_t(place->section)], offPageLabelWords);
    if (place->here)
        return (place->above ? QStringLiteral("Above · ") : QStringLiteral("Below · ")) + words;
    // Section numbers are shown from 1 and padded to two digits: index 2 reads "03 · " before the
    // words.
    return QStringLiteral("%1 · ").arg(place->section + 1, 2, 10, QLatin1Char('0')) + words;
}

void MarginModel::replied(const QUuid& id) {
    const MarginThread* thread = ledger().thread(id);
    if (thread && thread->waiting() > 0)
        sendAsTask(id, false);
    // Looked up again because sending may change the ledger, and the earlier pointer must not be
    // relied on after that.
    thread = ledger().thread(id);
    if (!thread || !thread->range || !session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    if (isOnVisiblePage(*thread->range))
        return;
    const auto place = pagePlace(thread->range->first);
    if (!place)
        return;
    const QString label = place->here
                              ? (place->above ? QStringLiteral("Reply above") : QStringLiteral("Reply below"))
                              : QStringLiteral("Reply in section %1").arg(place->section + 1);
    setLandedOffPage(Landed{id, label});
}

void MarginModel::openLanded() {
    if (!landedOffPage_ || !session_)
        return;
    // The id is copied before the landing is cleared below, and the first word before the session
    // moves. A thread that is gone or has no range leaves the landing as it was.
    const QUuid id = landedOffPage_->id;
    const MarginThread* thread = ledger().thread(id);
    if (!thread || !thread->range)
        return;
    const int first = thread->range->first;
    setLandedOffPage(std::nullopt);
    // Must come before go, while position() is still the place the reader is leaving.
    setBackToken(session_->position());
    // A first word outside the plan skips the move, but the note still gets the focus.
    if (first >= 0 && first < int(session_->plan().tokens.size())) {
        session_->go(first);
        session_->save();
    }
    setFocus({MarginFocus::Note{id}});
}

void MarginModel::pageDidChange() {
    if (landedOffPage_) {
        const MarginThread* thread = ledger().thread(landedOffPage_->id);
        if (thread && thread->range && isOnVisiblePage(*thread->range))
            setLandedOffPage(std::nullopt);
    }
    if (pendingAsk_ && session_) {
        if (const auto words = wordRange(session_->plan(), *pendingAsk_); words && isOnVisiblePage(*words)) {
            // Cleared before the box opens, so a page change set off by openAsk does not find the
            // same question waiting. Words that are not yet on the page stay pending.
            pendingAsk_.reset();
            openAsk(*words, false);
        }
    }
    if (!sendChecked_)
        checkSend();
    reads().update();
    readBefore().refresh();
    shapes().update();
}

void MarginModel::resetForMove() {
    page().clearSelection();
    // The chat is not tied to a place in the text, so its focus survives the move.
    if (!focus_.is<MarginFocus::Chat>())
        setFocus({});
    ledger().dropEmptyHolds();
    ledger().setFresh({});
    setHover(std::nullopt);
    setCiteHover(std::nullopt);
    setCiteSentence(std::nullopt);
    reads().update();
}

void MarginModel::removeThread(const QUuid& id) {
    // The focus is released first, so it does not name a thread the ledger has already dropped.
    if (openThread() == id)
        setFocus({});
    ledger().remove(id);
}

} // namespace lumera
