/*
 * Shows one section as three layers inside stage_ (marks, text, cards) and keeps them at a common
 * scroll position. update() brings in new state: it installs a layout, slides to another section
 * or starts a scroll move. drawAt() is where drawn_ changes, and it passes the position on to the
 * layers, the ink and the page selection. The session's scroll holds the position to reach, read
 * by target(); during a timed move step() draws positions of its own and comes back to target() at
 * the end. Layouts arriving during a slide wait in queued_, where a newer one replaces the older.
 */
#include "canvas/SectionCanvas.h"

#include "canvas/CanvasMargin.h"
#include "canvas/InkText.h"
#include "canvas/PageClipboard.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvasAccessible.h"
#include "canvas/SectionInk.h"
#include "canvas/SectionUnderlay.h"
#include "figures/SectionCard.h"
#include "reader/PageStyle.h"
#include "reader/ReaderSession.h"
#include "style/AccessibleMarks.h"
#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/Typography.h"
#include "style/WidgetEffect.h"

#include <QAccessible>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace lumera {

namespace {

// A section change has two halves, 0.18 s out and 0.28 s in; swap() installs the new layout
// between them.
const MotionCurve slideOut{0.18, {0.4, 0.0}, {1.0, 1.0}};
const MotionCurve slideIn{0.28, {0.2, 0.8}, {0.2, 1.0}};

// A plain layer: its empty parts leave the pointer to the canvas below.
QWidget* layer(QWidget* parent) {
    auto* made = new QWidget(parent);
    made->setAttribute(Qt::WA_NoSystemBackground);
    return made;
}

} // namespace

SectionCanvas::SectionCanvas(QWidget* parent) : QWidget(parent) {
    SectionCanvasAccessible::installFactory();
    replaceEarlyInterface<SectionCanvasAccessible>(this);
    // Qt tracks the mouse per widget, so the stage and the over layer need this as well for moves
    // without a pressed button to be reported.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    stage_ = layer(this);
    // Creation order is stacking order among siblings: marks below, text above them, cards on top.
    under_ = layer(stage_);
    under_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ink_ = new SectionInk(stage_);
    over_ = layer(stage_);
    over_->setMouseTracking(true);
    stage_->setMouseTracking(true);
    // About 60 steps a second. Timing in step() comes from the clock, so a late tick skips ahead
    // and doesn't slow the move.
    link_.setInterval(16);
    link_.setTimerType(Qt::PreciseTimer);
    connect(&link_, &QTimer::timeout, this, &SectionCanvas::step);
    clock_.start();
    // Seconds, the unit of MotionCurve::seconds, which step() divides by.
    now_ = [this] { return clock_.nsecsElapsed() / 1e9; };
}

SectionCanvas::~SectionCanvas() = default;

void SectionCanvas::setPage(PageSelection* page) {
    // Without this the old page would go on announcing its selections through this canvas. The
    // page is not owned here. The underlay receives page_ when install() builds it, so set the
    // page before the first layout.
    if (page_)
        disconnect(page_, nullptr, this, nullptr);
    page_ = page;
    if (!page)
        return;
    // Screen readers follow the selection, whether the pointer or an action made it.
    connect(page, &PageSelection::selectionChanged, this, [this] {
        if (!QAccessible::isActive())
            return;
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
        QAccessibleTextInterface* text = self ? self->textInterface() : nullptr;
        // Both stay 0, an empty selection, when there is no text interface to ask.
        int start = 0;
        int end = 0;
        if (text)
            text->selection(0, &start, &end);
        QAccessibleTextSelectionEvent event(this, start, end);
        QAccessible::updateAccessibility(&event);
    });
}

void SectionCanvas::setMargin(CanvasMargin* margin) {
    margin_ = margin;
    if (margin)
        margin->onMarksChanged(this, [this] {
            // Looked up at the time of the call, because install() deletes the underlay and builds
            // another.
            if (underlay_)
                underlay_->update();
        });
    // The underlay gets the address of the margin's own marks, which is why a change above needs
    // just a repaint.
    if (underlay_)
        underlay_->setMargin(margin ? &margin->marks() : nullptr);
}

void SectionCanvas::setGutterShown(bool shown) {
    // Remembered as well as passed on, since each install() starts with a new underlay.
    gutterShown_ = shown;
    if (underlay_)
        underlay_->setGutterShown(shown);
}

// MARK: Updates

void SectionCanvas::update(ReaderSession* session, const std::optional<SectionLayout>& layout,
                           int generation, const LayoutStyle& style,
                           const std::optional<SectionScroll::Move>& move) {
    session_ = session;
    // The generation tells a new layout from one already taken, so updates that repeat it don't
    // rebuild the cards.
    if (layout && generation != generation_) {
        generation_ = generation;
        // Another section slides, forwards (1) when its index is higher, otherwise backwards (-1).
        // A new layout of the section shown waits if a slide is running and is installed at once
        // if not. With reduced motion a section change takes these last two paths too.
        if (shown_ && shown_->section != layout->section && !AppearanceState::shared().reduceMotion())
            swap(*layout, style, shown_->section < layout->section ? 1 : -1);
        else if (swapping_)
            queued_ = std::pair(*layout, style);
        else
            install(*layout, style);
    }
    updateCaps();
    // The same move can come with several updates; its id makes it start once.
    if (move && lastMove_ != move->id) {
        lastMove_ = move->id;
        start(*move);
        return;
    }
    // While a move runs, step() owns the position, and following the target here would make the
    // page jump to its end.
    if (!moving_ && std::abs(drawn_ - target()) > followThreshold)
        drawAt(target());
}

double SectionCanvas::target() const {
    if (!session_)
        return 0;
    return session_->scroll().offset() + session_->scroll().shift();
}

void SectionCanvas::install(const SectionLayout& layout, const LayoutStyle& style) {
    // Set before the rest because placeLayers() and updateCaps() take width, height and section
    // from shown_.
    shown_ = layout;
    ink_->install(layout, style);
    if (session_) {
        const ReadingPlan& plan = session_->plan();
        std::map<int, QString> labels;
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            const SectionLayout::Box& box = layout.boxes[i];
            // Only images without media get a text label, keyed by the box's index in the layout.
            if (!box.kind.is(SectionLayout::Box::Kind::Case::image) || box.media)
                continue;
            // The layout is passed in separately from the session's plan, so its block index is
            // checked before use.
            if (box.block < 0 || box.block >= int(plan.document.blocks.size()))
                continue;
            const Block& block = plan.document.blocks[size_t(box.block)];
            if (!block.kind.is(Block::Kind::Case::image))
                continue;
            labels[int(i)] = QStringLiteral("Image · ") +
                             (block.kind.alt.isEmpty() ? QStringLiteral("no description") : block.kind.alt);
        }
        ink_->labels = std::move(labels);
        ink_->lead = session_->gistHeight(layout.section);
        const auto gist = session_->gistForPage();
        // The gist is built only where the session gives it height above the section; a lead of 0
        // means none is drawn.
        ink_->gist = ink_->lead > 0 && gist
                         ? std::make_shared<InkText>(SectionInk::gistText(*gist), layout.width)
                         : nullptr;
    }
    delete underlay_;
    underlay_ = nullptr;
    // Figures keep their loaded pages when the new layout only moved or resized them.
    std::vector<SectionCard*> figures;
    for (QWidget* card : cards_) {
        auto* made = qobject_cast<SectionCard*>(card);
        // Embeds are held back for adopted(); other cards are deleted and made again.
        if (made && session_ && made->box().kind.is(SectionLayout::Box::Kind::Case::embed))
            figures.push_back(made);
        else
            delete card;
    }
    cards_.clear();
    const auto adopted = [&figures](const SectionLayout::Box& box, int index) -> SectionCard* {
        for (auto it = figures.begin(); it != figures.end(); ++it)
            if ((*it)->adopt(box, index)) {
                // Taken out of the list, so one figure can't serve two boxes. Whatever remains in
                // it after the loop is deleted.
                SectionCard* card = *it;
                figures.erase(it);
                return card;
            }
        return nullptr;
    };
    if (session_) {
        underlay_ = new SectionUnderlay(session_, page_, gutter, under_);
        underlay_->setGeometry(QRectF(-gutter, 0, layout.width + gutter, std::max(1.0, layout.height)).toRect());
        underlay_->setGutterShown(gutterShown_);
        underlay_->setMargin(margin_ ? &margin_->marks() : nullptr);
        underlay_->show();
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            const SectionLayout::Box& box = layout.boxes[i];
            SectionCard* card = SectionCard::wants(box) ? adopted(box, int(i)) : nullptr;
            if (!card) {
                card = SectionCard::make(*session_, box, int(i), style, pageMargin_, over_);
                // Not every box has a card, so positions in cards_ don't match box indexes.
                if (!card)
                    continue;
                // Copy goes where every copy of the page goes (a test sink in a test run).
                card->setCopy([](const QString& text) { PageClipboard::put(text); });
            }
            // The over layer starts at the gutter's left edge, so badges may hang into it.
            card->setGeometry(SectionCard::placement(box.frame.toRectF()).translated(gutter, 0).toRect());
            card->show();
            cards_.push_back(card);
        }
    }
    for (SectionCard* card : figures)
        delete card;
    placeLayers();
    drawAt(session_ ? target() : 0);
    // A layout installed by a slide's midpoint comes without an update of its own.
    updateCaps();
}

void SectionCanvas::swap(const SectionLayout& layout, const LayoutStyle& style, int direction) {
    swapping_ = true;
    // Queued, not installed: the old section must stay visible while it slides out.
    queued_ = std::pair(layout, style);
    // An animation stopped part-way sends no finished(), so the interrupted half can't install a
    // layout or end the swap.
    if (slide_)
        slide_->stop();
    // Starts from where the stage is now, so a slide that interrupts another goes on from there.
    const double from = stage_->y();
    QPointer<SectionCanvas> self(this);
    auto* out = new QVariantAnimation(this);
    out->setStartValue(0.0);
    out->setEndValue(1.0);
    out->setDuration(int(slideOut.seconds * 1000));
    connect(out, &QVariantAnimation::valueChanged, this, [this, from, direction](const QVariant& value) {
        const double e = slideOut.value(value.toDouble());
        WidgetEffect::of(stage_).setOpacity("swap", 1 - e);
        // Runs from the current place to -slide * direction. Forwards the old section leaves
        // upwards, and the new one then enters from +slide below.
        stage_->move(0, int(std::lround(from + (-slide * direction - from) * e)));
    });
    connect(out, &QVariantAnimation::finished, this, [self, direction] {
        if (!self)
            return;
        // Whatever was queued last is installed, which may be newer than the layout that started
        // the slide.
        if (self->queued_) {
            const auto [laid, laidStyle] = *self->queued_;
            self->queued_.reset();
            self->install(laid, laidStyle);
        }
        self->stage_->move(0, int(slide * direction));
        auto* in = new QVariantAnimation(self);
        in->setStartValue(0.0);
        in->setEndValue(1.0);
        in->setDuration(int(slideIn.seconds * 1000));
        self->slide_ = in;
        connect(in, &QVariantAnimation::valueChanged, self, [self, direction](const QVariant& value) {
            const double e = slideIn.value(value.toDouble());
            WidgetEffect::of(self->stage_).setOpacity("swap", e);
            self->stage_->move(0, int(std::lround(slide * direction * (1 - e))));
        });
        connect(in, &QVariantAnimation::finished, self, [self, in] {
            // If another swap has taken over slide_, this end is out of date and must not clear
            // swapping_.
            if (!self || self->slide_ != in)
                return;
            self->swapping_ = false;
            self->stage_->move(0, 0);
            WidgetEffect::of(self->stage_).setOpacity("swap", 1);
            // A layout that came during the second half would otherwise never be shown.
            if (self->queued_) {
                const auto [laid, laidStyle] = *self->queued_;
                self->queued_.reset();
                self->install(laid, laidStyle);
            }
        });
        in->start(QAbstractAnimation::DeleteWhenStopped);
    });
    slide_ = out;
    out->start(QAbstractAnimation::DeleteWhenStopped);
}

void SectionCanvas::updateCaps() {
    if (!session_ || !shown_)
        return;
    const ReadingPlan& plan = session_->plan();
    const int h = shown_->section;
    const int n = int(plan.sections.size());
    const SectionScroll& scroll = session_->scroll();
    // A cap lights up when the scroll is armed at that cap's own edge.
    const auto litAt = [&scroll](PullGesture::Edge edge) { return scroll.armed() && scroll.edge() == edge; };
    std::optional<AttributedString> start;
    std::optional<AttributedString> end;
    // h counts from 0 and the printed numbers from 1. In section index 4 the caps read "Back · 04"
    // for sections[3] and "Next · 06" for sections[5]. The first section has no cap at its start,
    // the last one says "End".
    if (h >= 1 && h <= n)
        start = SectionInk::cap(QStringLiteral("Back · %1").arg(h, 2, 10, QLatin1Char('0')),
                                plan.label(plan.sections[size_t(h - 1)], 6), litAt(PullGesture::Edge::top));
    if (h + 1 < n)
        end = SectionInk::cap(QStringLiteral("Next · %1").arg(h + 2, 2, 10, QLatin1Char('0')),
                              plan.label(plan.sections[size_t(h + 1)], 6), litAt(PullGesture::Edge::end));
    else
        end = SectionInk::cap(QStringLiteral("End"), std::nullopt, false);
    ink_->setCaps(start, end, shown_->width);
}

// MARK: Drawing position and moves

void SectionCanvas::drawAt(double y) {
    if (drawn_ != y && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
    }
    // Must come before placeLayers(), which reads it.
    drawn_ = y;
    placeLayers();
    ink_->setDrawn(y);
    // Hit tests add this offset, so it has to be the position drawn, even in the middle of a move,
    // and not the target.
    if (page_)
        page_->setOffset(y);
}

void SectionCanvas::placeLayers() {
    const double w = shown_ ? shown_->width : std::max(1.0, width() - gutter);
    const double h = shown_ ? std::max(1.0, shown_->height) : 1;
    // The layers move by whole pixels: drawn at 120.6 their top is -121. The ink is not moved; it
    // stays as high as the canvas and gets the exact position through setDrawn().
    const int top = int(std::lround(-drawn_));
    under_->setGeometry(int(gutter), top, int(std::ceil(w)), int(std::ceil(h)));
    over_->setGeometry(0, top, int(std::ceil(w + gutter)), int(std::ceil(h)));
}

void SectionCanvas::resizeEvent(QResizeEvent*) {
    stage_->resize(size());
    const double w = shown_ ? shown_->width : std::max(1.0, width() - gutter);
    ink_->setGeometry(int(gutter), 0, int(std::ceil(w)), height());
    placeLayers();
}

void SectionCanvas::start(const SectionScroll::Move& move) {
    // A move without a curve is a jump and also ends any move under way.
    if (!move.curve) {
        moving_.reset();
        stopLink();
        drawAt(move.to);
        return;
    }
    SectionScroll::Move running = move;
    // Begins at the position on screen, so a move that replaces a running one doesn't jump. A
    // bounce keeps its own start, because that is where it returns to.
    if (!move.bounce)
        running.from = drawn_;
    moving_ = Moving{running, now_()};
    if (!link_.isActive())
        link_.start();
}

void SectionCanvas::step() {
    if (!moving_ || !moving_->move.curve) {
        stopLink();
        return;
    }
    const SectionScroll::Move& move = moving_->move;
    const MotionCurve& curve = *move.curve;
    // A curve of no length counts as finished, which also avoids dividing by zero.
    const double t = curve.seconds > 0 ? (now_() - moving_->start) / curve.seconds : 1;
    double position = 0;
    if (move.bounce) {
        // The first half runs out to move.to and the second half back: t 0.25 uses
        // curve.value(0.5), t 0.75 uses 1 - curve.value(0.5), and t 1 is back at move.from.
        const double e = t < 0.5 ? curve.value(2 * t) : 1 - curve.value(2 * t - 1);
        position = move.from + (move.to - move.from) * e;
    } else {
        position = move.from + curve.value(t) * (move.to - move.from);
    }
    drawAt(position);
    if (t >= 1) {
        // Copied because move refers into moving_, which the next line empties.
        const SectionScroll::Move ended = move;
        moving_.reset();
        // The session's target may have changed since the move began, so it decides the resting
        // place; the move's own end serves only without a session.
        drawAt(session_ ? target() : ended.bounce ? ended.from : ended.to);
        stopLink();
    }
}

void SectionCanvas::stopLink() { link_.stop(); }

void SectionCanvas::hideEvent(QHideEvent* event) {
    stopLink();
    QWidget::hideEvent(event);
}

// MARK: Wheel

double SectionCanvas::lineStep() {
    const Typography& type = Typography::shared();
    return pageLine(type.readingSize(), type.wideSpacing());
}

void SectionCanvas::wheelEvent(QWheelEvent* event) {
    if (!session_)
        return;
    double dy = 0;
    // Pixel deltas are used as they are. Otherwise 120 angle units make one notch and one line, so
    // 240 scrolls two lines.
    if (!event->pixelDelta().isNull())
        dy = event->pixelDelta().y();
    else
        dy = event->angleDelta().y() / 120.0 * lineStep();
    // Qt's deltas are positive when the content should move down, as the reader scrolls up.
    wheel(-dy, event->phase() == Qt::ScrollMomentum, event->timestamp() / 1000.0);
    event->accept();
}

void SectionCanvas::wheel(double deltaY, bool momentum, double at) {
    if (!session_)
        return;
    // The reader's hand wins over a running move; left in place, the next step() would draw over
    // the wheel's position.
    moving_.reset();
    stopLink();
    session_->wheel(deltaY, momentum, at);
    drawAt(target());
    // The wheel can arm or disarm a pull at an edge, which changes which cap is lit.
    updateCaps();
}

} // namespace lumera
