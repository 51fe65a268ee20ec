/*
 * Builds the list of placed items afresh at each call from the session, the focus and the
 * companions, and acts on two kinds of them. An earlier read goes through a coroutine that waits
 * for the library entry before it moves the host, and a shape offer becomes a new draw thread
 * handed to begin. Nothing is listed or drawn unless the session shows its page.
 */
#include "margin/MarginItems.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

// The items placed beside the words, and opening an earlier read or drawing a shape offer.

namespace lumera {

std::vector<MarginPlaced> MarginModel::items() {
    std::vector<MarginPlaced> placed;
    if (!session_ || session_->screen() != ReaderSession::Screen::page || display_.show() == MarginShow::off)
        return placed;
    // A presence focus with inChat set counts as the chat, so nothing is placed there either.
    const auto* presence = focus_.as<MarginFocus::Presence>();
    if (focus_.is<MarginFocus::Chat>() || (presence && presence->inChat))
        return placed;

    if (const auto offer = shapes().offer())
        placed.push_back({{offer->first}, offer->second, QStringLiteral("shape ") + offer->first.key()});

    const auto* editing = focus_.as<MarginFocus::Why>();
    const auto visible = page().visibleTokens();
    const ReadingPlan& plan = session_->plan();
    for (const Highlight& highlight : session_->highlights().all()) {
        // The highlight being edited is placed even without a why, so that its editor has a place
        // to stand.
        const bool open = editing && editing->id == highlight.id;
        if (!open && !highlight.why)
            continue;
        const auto words = highlight.words ? highlight.words->settled(plan) : std::nullopt;
        // The last word is inclusive and the visible range half-open: with 100 to 200 visible,
        // words 95 to 100 stay, while 95 to 99 and 200 to 205 drop out.
        if (!words || !visible || words->first >= visible->upper || words->last < visible->lower)
            continue;
        placed.push_back({{MarginItem::Why{highlight, open}},
                          *words,
                          QStringLiteral("why ") + highlight.id.toString(QUuid::WithoutBraces).toUpper()});
    }

    if (const auto earlier = readBefore().shown())
        placed.push_back({{earlier->first}, earlier->second, QStringLiteral("read ") + earlier->first.id()});
    return placed;
}

void MarginModel::openReadBefore(const ReadBefore& earlier) {
    if (!host())
        return;
    openEarlier(QPointer<MarginModel>(this), earlier.document, earlier.block);
}

QCoro::Task<> MarginModel::openEarlier(QPointer<MarginModel> self, QUuid document, int block) {
    const std::optional<LibraryEntry> entry = co_await self->host()->entry(document);
    // The model, its session or the host may have gone during the wait.
    if (!self || !self->host())
        co_return;
    if (entry)
        self->host()->open(*entry, true);
    self->host()->goToBlock(document, block);
}

void MarginModel::drawShape(const MarginShape& shape) {
    if (hintIfHidden() || !session_ || session_->screen() != ReaderSession::Screen::page)
        return;
    const auto words = wordRange(session_->plan(), shape.sentence);
    if (!words)
        return;
    MarginThread thread = newThread(MarginThread::Kind::draw, *words);
    // The shape is set first, since begin starts the work from the thread it is given.
    thread.shape = shape.kind;
    begin(thread);
}

} // namespace lumera
