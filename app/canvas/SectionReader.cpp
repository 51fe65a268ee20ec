/*
 * Feeds one canvas and one page selection from the session. The watched signals all end in
 * refresh(), which reads the session's state anew, so it makes no difference which of them fired
 * or how often. The canvas and the viewport are handed over on each call, the layout to the
 * selection only when needed.
 */
#include "canvas/SectionReader.h"

#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "reader/PageStyle.h"
#include "reader/ReaderSession.h"

namespace lumera {

SectionReader::SectionReader(ReaderSession* session, PageSelection* page, QWidget* parent)
    : QWidget(parent), session_(session), page_(page) {
    // A selection made here is this reader's child and goes with it; one passed in keeps its own
    // parent. The getter holds the session weakly and gives a null plan once the session is gone.
    if (!page_) {
        QPointer<ReaderSession> held(session);
        page_ = new PageSelection([held]() -> const ReadingPlan* { return held ? &held->plan() : nullptr; },
                                  this);
    }
    canvas_ = new SectionCanvas(this);
    canvas_->setPage(page_);
    if (session) {
        // The window's copy and highlight keys reach the page through its session.
        QPointer<PageSelection> shown(page_);
        // The session keeps these callbacks, so they hold the selection weakly: after it is
        // destroyed they answer with no range and with false.
        session->highlights().setPageWords({[shown]() -> std::optional<WordRange> {
                                   return shown ? shown->selection() : std::nullopt;
                               },
                               [shown] { return shown && shown->copySelection(); }});
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            using F = ReaderSession::Field;
            if (field == F::layout || field == F::laidOut || field == F::paneSize ||
                field == F::pageWidth)
                refresh();
        });
        connect(&session->highlights(), &SessionHighlights::changed, this, [this](SessionHighlights::Field field) {
            if (field == SessionHighlights::Field::ranges)
                refresh();
        });
        connect(&session->keyIdeas(), &KeyIdeas::changed, this, &SectionReader::refresh);
        SectionScroll* scroll = &session->scroll();
        for (auto signal : {&SectionScroll::offsetChanged, &SectionScroll::extentChanged,
                            &SectionScroll::pullChanged, &SectionScroll::moved})
            connect(scroll, signal, this, &SectionReader::refresh);
    }
    refresh();
}

void SectionReader::refresh() {
    if (!session_)
        return;
    // Comparing whole layouts costs more than a scroll step; only a new count can change it.
    if (session_->laidOut() != pageGeneration_ || !session_->layout()) {
        // The count starts at -1. While the session has no layout this branch runs on every call,
        // so the selection drops a layout that went away even if the count stayed the same.
        pageGeneration_ = session_->laidOut();
        page_->setLayout(session_->layout());
    }
    page_->setViewport(session_->pageViewport());
    // The session keys its layout cache with this same style from the shared typography.
    const LayoutStyle style = readingLayoutStyle();
    canvas_->update(session_, session_->layout(), session_->laidOut(), style,
                    session_->scroll().lastMove());
}

void SectionReader::resizeEvent(QResizeEvent*) { canvas_->setGeometry(rect()); }

} // namespace lumera
