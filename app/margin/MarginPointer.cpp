/*
 * Sorts the pointer's work on the page into hovering, selecting and clicking. A release that ends
 * a selection opens the menu; any other release is a click, which either closes what is open or
 * acts on the word beneath it. Those actions wait out the double-click interval, and the next
 * press cancels them. The focus and the page's selection are the state these steps share.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderSession.h"

#include <QGuiApplication>
#include <QStyleHints>

// The pointer over the page: the hovered thread, presses and releases, the selection menu and
// the single click that waits to see whether a second one follows.

namespace lumera {

void MarginModel::movePointer(std::optional<QPointF> to) {
    if (!to) {
        setHover(std::nullopt);
        return;
    }
    page().pointerMoved(*to);
    std::optional<QUuid> hovered;
    // Ranges include both ends, so one from 10 to 14 still matches token 14. Where threads
    // overlap, the first in pageThreads() wins.
    if (const auto token = page().token(*to, true))
        for (const auto& thread : pageThreads())
            if (thread.range && thread.range->first <= *token && thread.range->last >= *token) {
                hovered = thread.id;
                break;
            }
    setHover(hovered);
}

void MarginModel::pointerDown(int clicks, QPointF at) {
    if (!session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    // The second press of a double click arrives here before the delay is over, so the first
    // click's action never runs.
    pendingClick_.cancel();
    page().pointerDown(at, clicks);
}

void MarginModel::pointerUp(QPointF at) {
    if (!session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    if (page().pointerUp())
        openMenu();
    else
        click(at);
}

void MarginModel::openMenu() {
    const auto selection = page().selection();
    if (!selection || display_.show() == MarginShow::off)
        return;
    ledger().dropEmptyHolds();
    if (session_)
        session_->sourcePane().closeSourcePane();
    setFocus({MarginFocus::Menu{placeY(*selection)}});
}

void MarginModel::waitForSecondClick(std::function<void(ReaderSession&)> then) {
    // Qt gives the interval in milliseconds and the clock counts in seconds: 400 becomes 0.4. The
    // session is looked up when the wait ends, not when it begins.
    const double interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0;
    QPointer<MarginModel> self(this);
    pendingClick_.start(*clock_, clock_->uptime() + interval, [self, then = std::move(then)] {
        if (self && self->session_)
            then(*self->session_);
    });
}

void MarginModel::click(QPointF at) {
    // Must be worked out before the focus and selection are cleared below, which would wipe out
    // what it tests. A click that closes something does nothing more.
    const bool onlyCloses =
        page().selection() || !(focus_.is<MarginFocus::None>() || focus_.is<MarginFocus::Chat>());
    if (!focus_.is<MarginFocus::Chat>())
        setFocus({});
    page().clearSelection();
    if (onlyCloses || !session_)
        return;
    const auto token = page().token(at, true);
    if (!token)
        return;
    // A key idea's gloss comes before a claim on the same sentence, so one click never starts
    // both.
    if (const auto use = session_->keyIdeas().gloss(*token)) {
        QPointer<MarginModel> self(this);
        waitForSecondClick([self, use = *use](ReaderSession& session) {
            // Read before the definition is shown, so the way back leads to where the reader was.
            const int position = session.position();
            if (session.keyIdeas().showDefinition(use) && self)
                self->setBackToken(position);
        });
        return;
    }
    const auto& plan = session_->plan();
    const std::optional<int> sentence = plan.sentenceOf(*token);
    if (!sentence || !session_->citations())
        return;
    if (const auto claim = session_->citations()->claimOnSentence(*sentence))
        waitForSecondClick(
            [id = claim->id](ReaderSession& session) { session.sourcePane().toggleClaim(id); });
}

void MarginModel::tapPage() {
    page().clearSelection();
    if (!focus_.is<MarginFocus::Chat>())
        setFocus({});
}

QString MarginModel::accessibilityText() {
    if (!session_)
        return QString();
    const auto shown = page().visibleTokens();
    if (!shown || shown->isEmpty())
        return QString();
    // The visible range ends one past its last token while quote() takes the last one itself: 100
    // to 160 is quoted as 100 to 159. The empty case is ruled out above, as it would put the end
    // before the start.
    return quote(session_->plan(), shown->lower, shown->upper - 1);
}

} // namespace lumera
