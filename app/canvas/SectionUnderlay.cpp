/*
 * Paints the page marks and the gutter dots from what the session and the page selection hold at
 * that moment. Most connections only schedule a repaint; a change of the lit idea also starts a
 * short animation, which dots() turns into the emphasis of the old and the new dot.
 */
#include "canvas/SectionUnderlay.h"

#include "canvas/PageSelection.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"

#include "style/Motion.h"

#include <QPainter>
#include <cmath>

namespace lumera {

SectionUnderlay::SectionUnderlay(ReaderSession* session, PageSelection* page, double gutter,
                                 QWidget* parent)
    : QWidget(parent), session_(session), page_(page), gutter_(gutter) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (session) {
        // Taken at the start so that an idea already lit is drawn in full, with grow_ at 1, and
        // does not animate at the first change.
        lit_ = session->keyIdeas().lit();
        connect(session, &ReaderSession::changed, this, [this] { update(); });
        // The shown claim's sentences are washed on the page.
        connect(&session->sourcePane(), &SourcePaneModel::changed, this, [this] { update(); });
        // A newly lit sentence grows its wash in.
        connect(&session->keyIdeas(), &KeyIdeas::changed, this, [this] {
            // Other changes of the key ideas leave the lit one alone; they repaint without
            // starting the growth again. The old idea has to be saved before lit_ is overwritten.
            if (session_ && session_->keyIdeas().lit() != lit_) {
                wasLit_ = lit_;
                lit_ = session_->keyIdeas().lit();
                grow_ = 0;
                Motion::play(this, Motion::quick, [this](double progress) {
                    grow_ = progress;
                    update();
                }, true);
            }
            update();
        });
    }
    // The spoken word's wash follows the voice.
    if (session)
        connect(&session->readAloud(), &ReadAloud::changed, this, [this](ReadAloud::Field field) {
            if (field == ReadAloud::Field::spoken)
                update();
        });
    // The guide only hides the gutter dots on its line: a move of it redraws the gutter alone.
    if (session)
        connect(&session->guide(), &GuideState::changed, this, [this] {
            // Rounded up so that a fractional gutter is covered to its last pixel: 39.5 repaints
            // 40.
            if (gutterShown_)
                update(QRect(0, 0, int(std::ceil(gutter_)), height()));
        });
    if (page) {
        connect(page, &PageSelection::selectionChanged, this, [this] { update(); });
        connect(page, &PageSelection::layoutChanged, this, [this] { update(); });
    }
}

void SectionUnderlay::setGutterShown(bool shown) {
    if (gutterShown_ == shown)
        return;
    gutterShown_ = shown;
    update();
}

void SectionUnderlay::setMargin(const MarginMarks* margin) {
    // The pointer is kept, not the marks, so they must outlive their use here; null paints with an
    // empty set. Setting the same pointer again still repaints.
    margin_ = margin;
    update();
}

std::vector<PageGutter::Dot> SectionUnderlay::dots() const {
    if (!session_ || !page_)
        return {};
    // An idea's dot hides while the guide, on, rests on its line.
    GuideState& guide = session_->guide();
    const std::optional<QRectF> guideLine = guide.pace() ? guide.lineRect() : std::nullopt;
    std::vector<PageGutter::Dot> made = PageGutter::dots(*session_, *page_, guideLine);
    // The two dots cross over: at grow_ 0.25 the newly lit one has 0.25 and the one before it
    // 0.75. The others stay at 0.
    for (PageGutter::Dot& dot : made)
        dot.emphasis = dot.sentence == lit_ ? grow_ : dot.sentence == wasLit_ ? 1 - grow_ : 0;
    return made;
}

void SectionUnderlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

void SectionUnderlay::paint(QPainter& painter) {
    if (!session_ || !page_)
        return;
    static const MarginMarks none;
    // Callers may pass their own painter, so the shift to the text column must not outlast this
    // call.
    painter.save();
    painter.translate(gutter_, 0);
    PageMarks::paint(painter, PageMarks::marks(*session_, *page_, margin_ ? *margin_ : none));
    if (gutterShown_)
        PageGutter::paint(painter, dots());
    painter.restore();
}

} // namespace lumera
