/*
 * Shows one laid-out section at a time and keeps its scroll offset and the reading position in
 * step. A change of size or measure sets the page width; refreshLayout then shows a cached layout
 * or requests one that arrives through sectionLaid, and showLayout applies the anchor waiting in
 * scroll_.pending. Keys, wheel and drag move the offset, and settle turns it back into a token,
 * updates position_ and credits the words read. Keys settle at once, wheel and drag after
 * settleDelay, so position_ can lag behind the page in between.
 */
#include "reader/ReaderSession.h"

#include "reader/GistMeasure.h"
#include "reader/GuideState.h"
#include "reader/PageStyle.h"
#include "style/Appearance.h"
#include "style/Typography.h"

#include <cmath>

// The page: its width and viewport, installing laid-out sections with the anchor of a jump,
// the words on screen, key and wheel movement with the pull between sections, and settling.

namespace lumera {

namespace {

constexpr double sideMargins = 64;
constexpr double leastPageWidth = 360;
constexpr double leastViewport = 120;
constexpr double pageChrome = 36 + 16;
constexpr double overviewBar = 42;
constexpr double tail = 96;
// Seconds from a wheel or drag event until the page settles or a pull is let go.
constexpr double settleDelay = 0.14;
// How far below its top a section may be scrolled and still have previousSection leave it instead
// of returning to its top.
constexpr double previousSectionSlack = 40;
constexpr int lineStep = 3;

MotionCurve lineCurve() { return {0.18, {0.2, 0.8}, {0.2, 1.0}}; }
MotionCurve pageCurve() { return {0.36, {0.32, 0.72}, {0, 1}}; }
MotionCurve topCurve() { return {0.48, {0.32, 0.72}, {0, 1}}; }

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

double seconds(Date from, Date to) {
    return to.sinceReference - from.sinceReference;
}

} // namespace

// MARK: Geometry

double ReaderSession::pageLineHeight() const {
    const Typography& typography = Typography::shared();
    return pageLine(typography.readingSize(), typography.wideSpacing());
}

// A size that is not finite is ignored and the last good one kept; an unchanged size returns early
// and so causes no new layout.
void ReaderSession::setPaneSize(QSizeF size) {
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()))
        return;
    if (paneSize_ == size)
        return;
    paneSize_ = size;
    emit changed(Field::paneSize);
    updatePageWidth();
}

void ReaderSession::setMeasure(std::optional<double> measure) {
    // A measure that is not finite counts as none, which makes updatePageWidth use its default.
    if (measure && !std::isfinite(*measure))
        measure.reset();
    if (measure_ == measure)
        return;
    measure_ = measure;
    emit changed(Field::measure);
    updatePageWidth();
}

// A pane 800 high with the overview bar leaves 800 - 52 - 42 = 706. One only 100 high would go
// negative without the bar and the floor of 120, as would a size that is not finite, taken here as
// 0.
double ReaderSession::pageViewport() const {
    const double chrome = pageChrome + (overviewBarShows() ? overviewBar : 0);
    return std::floor(std::max(leastViewport, finiteOr(paneSize_.height(), 0) - chrome));
}

// The gist stands above the first section alone, with half a line of space added to its height.
// Until the page has a width it cannot be measured and counts as 0.
double ReaderSession::gistHeight(int section) const {
    if (section != 0 || pageWidth_ <= 0)
        return 0;
    const auto gist = gistForPage();
    if (!gist)
        return 0;
    const double line = pageLineHeight();
    return GistMeasure::height(*gist, pageWidth_, line) + line / 2;
}

bool ReaderSession::pageScrolls() const {
    return style_ == Style::dizera && (phase_ == Phase::reading || phase_ == Phase::card) &&
           screen() == Screen::page;
}

bool ReaderSession::atDocumentTop() const {
    const ReadingPlan::Section* section = plan_->section(position_);
    return (!section || section->index == 0) && scroll_.atTop();
}

void ReaderSession::updatePageWidth() {
    // Before the first real size arrives both sides are 0, and going on would lay the text out at
    // the least width of 360 for nothing.
    if (paneSize_.width() == 0 && paneSize_.height() == 0)
        return;
    const double reading = Typography::shared().readingSize();
    // The default measure grows with the type: 600 at a reading size of 19, and 695 at 22.
    const double measure = measure_.value_or(std::round(reading * 600.0 / 19.0));
    // With a measure of 600, a pane of 700 gives 600, one of 500 gives 436, and one of 300 gives
    // 360, wider than the pane. A measure below 360 still wins over the least width.
    const double width = std::floor(
        std::min(measure, std::max(leastPageWidth, finiteOr(paneSize_.width(), 0) - sideMargins)));
    assign(pageWidth_, std::max(width, 0.0), Field::pageWidth);
    // A new width or style moves every line, so the old offset no longer points at the same words;
    // the anchor holds the reader's token instead. An anchor already waiting belongs to a jump and
    // is kept. This must come before refreshLayout, which uses the anchor up.
    if (layouts().update({pageWidth_, pageStyle_ ? pageStyle_() : readingLayoutStyle()}) &&
        !scroll_.pending)
        scroll_.pending = SectionScroll::Anchor::keeping(position_);
    refreshLayout();
}

// MARK: Layouts

SectionLayouts& ReaderSession::layouts() {
    if (!layouts_) {
        layouts_ = new SectionLayouts(this);
        QPointer<ReaderSession> self(this);
        layouts_->onLaid = [self](int section) {
            if (self)
                self->sectionLaid(section);
        };
    }
    return *layouts_;
}

bool ReaderSession::pageReady() const {
    return style_ == Style::dizera && !(paneSize_.width() == 0 && paneSize_.height() == 0);
}

// A cached layout is shown at once. If its section is already on the page with no anchor waiting,
// only the extent is refreshed, as the viewport or gist height may have changed. Without a cached
// layout the request is answered later through sectionLaid.
void ReaderSession::refreshLayout() {
    if (!pageReady())
        return;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return;
    if (const SectionLayout* cached = layouts().layout(section->index)) {
        if (layout_ && layout_->section == section->index && !scroll_.pending)
            refreshExtent(*cached);
        else
            showLayout(*cached);
        return;
    }
    layouts().request(section->index, plan_, sourcePane_->sentenceMarks());
}

// Layouts also arrive for neighbours requested ahead and for sections the reader has since left,
// so only the section at position_ is shown.
void ReaderSession::sectionLaid(int index) {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section || section->index != index || style_ != Style::dizera)
        return;
    const SectionLayout* laid = layouts().layout(index);
    if (!laid)
        return;
    if (layout_ && layout_->section == index && !scroll_.pending)
        return;
    showLayout(*laid);
}

void ReaderSession::figureReported(Block::Embed kind, const QString& source, double width,
                                   double height) {
    if (!layouts().report(kind, source, width, height) || !layout_ || !pageReady())
        return;
    // This refers into layout_, which showLayout overwrites, so the old and new boxes must be
    // compared before that call.
    const SectionLayout& before = *layout_;
    const SectionLayout* laid =
        layouts().layoutNow(before.section, *plan_, sourcePane_->sentenceMarks());
    if (!laid)
        return;
    const SectionLayout again = *laid; // showLayout may request neighbours
    // Boxes wholly above the top of the page move what is in view by their change in height.
    double moved = 0;
    for (size_t i = 0; i < before.boxes.size() && i < again.boxes.size(); ++i) {
        if (before.boxes[i].frame.bottom() > scroll_.offset())
            break;
        // The difference between bottoms already includes the growth of all boxes before it, so
        // the value is replaced, not summed. If a figure above the view grows from 200 to 320, the
        // boxes after it shift by 120, and moving the offset by 120 keeps the text in view where
        // it was.
        moved = again.boxes[i].frame.bottom() - before.boxes[i].frame.bottom();
    }
    showLayout(again);
    if (moved != 0)
        scroll_.move(scroll_.offset() + moved, std::nullopt);
}

// The immediate counterpart of refreshLayout, for movement that needs line positions now: a
// missing layout is made during the call. The result is a copy, so it stays valid when layout_ is
// replaced.
std::optional<SectionLayout> ReaderSession::ensureLayout() {
    if (!pageReady())
        return std::nullopt;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return std::nullopt;
    if (layout_ && layout_->section == section->index && !scroll_.pending)
        return layout_;
    const SectionLayout* laid =
        layouts().layoutNow(section->index, *plan_, sourcePane_->sentenceMarks());
    if (!laid)
        return std::nullopt;
    const SectionLayout shown = *laid; // showLayout may request neighbours
    showLayout(shown);
    return shown;
}

SectionExtent ReaderSession::extentFor(const SectionLayout& layout) const {
    return SectionExtent{layout.height, pageViewport(), gistHeight(layout.section), tail};
}

// The order matters: the extent must be set before the anchor is worked out, since the clamping
// and the end position depend on it, and the shown tokens are taken last, from the final offset.
void ReaderSession::showLayout(const SectionLayout& laid) {
    layout_ = laid;
    emit changed(Field::layout);
    ++laidOut_;
    emit changed(Field::laidOut);
    scroll_.setExtent(extentFor(laid));
    guide().setLines(laid);
    const std::optional<SectionScroll::Anchor> anchor = scroll_.pending;
    // Cleared as soon as it is taken, so an anchor acts once and later refreshes of the same
    // section leave the offset to the reader.
    scroll_.pending.reset();
    if (!anchor) {
        // The offset is kept, but the new layout may be shorter than the old one.
        scroll_.clampOffset();
    } else {
        switch (anchor->kind) {
        case SectionScroll::Anchor::Kind::token:
        case SectionScroll::Anchor::Kind::keep: {
            // The page starts on a whole line: the top moves up to the start of the line it
            // would cut, so the sheet's edge never halves one.
            const double top = laid.top(anchor->token, scroll_.extent());
            scroll_.move(scroll_.extent().clamped(laid.lineTop(top)), std::nullopt);
            break;
        }
        case SectionScroll::Anchor::Kind::start:
            // Offset 0 is the top of the section's text; the lead above it lies at negative
            // offsets.
            scroll_.move(-scroll_.extent().lead, std::nullopt);
            break;
        case SectionScroll::Anchor::Kind::end: {
            scroll_.move(scroll_.extent().most(), std::nullopt);
            // Here the page decides the position: the token on the reading line at the section's
            // end becomes position_. Setting settledPosition_ as well makes the next count of
            // words start here and not at the place the reader left.
            const auto token = laid.token(scroll_.extent().line(scroll_.offset()));
            setPosition(token.value_or(position_));
            settledPosition_ = position_;
            break;
        }
        }
        guide().moveLine(position_);
    }
    updateShownTokens();
    // Lay the neighbours out ahead of need.
    layouts().request(laid.section + 1, plan_, sourcePane_->sentenceMarks());
    layouts().request(laid.section - 1, plan_, sourcePane_->sentenceMarks());
}

void ReaderSession::refreshExtent(const SectionLayout& laid) {
    const SectionExtent extent = extentFor(laid);
    if (extent == scroll_.extent())
        return;
    scroll_.setExtent(extent);
    scroll_.clampOffset();
    updateShownTokens();
}

void ReaderSession::updateShownTokens() {
    if (!layout_)
        return;
    assign(shownTokens_,
           layout_->tokensIn(scroll_.offset(), scroll_.offset() + scroll_.extent().viewport),
           Field::shownTokens);
}

void ReaderSession::dropLayout() {
    if (layouts_)
        layouts_->clear();
    if (layout_) {
        layout_.reset();
        emit changed(Field::layout);
    }
}

// MARK: Moving on the page

std::optional<MotionCurve> ReaderSession::motion(const MotionCurve& curve) const {
    if (AppearanceState::shared().reduceMotion())
        return std::nullopt;
    return curve;
}

// Settling straight away, without the delay of wheel and drag, has position_ up to date when a
// key's handling ends, so the next key starts from the right place.
void ReaderSession::scrollPage(double to, const MotionCurve& curve) {
    scroll_.move(to, motion(curve));
    settle(clock_->now());
}

// The section on the page and its layout, laid out at once when needed; none when page keys
// do not apply.
std::optional<std::pair<SectionLayout, ReadingPlan::Section>> ReaderSession::pageKeyTarget() {
    if (!pageScrolls())
        return std::nullopt;
    const auto laid = ensureLayout();
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!laid || !section)
        return std::nullopt;
    // Both parts are copies, so callers can go on using them while their movement changes the
    // session's layout or position.
    return std::make_pair(*laid, *section);
}

void ReaderSession::pageDown() {
    const auto target = pageKeyTarget();
    if (!target)
        return;
    const auto& [laid, section] = *target;
    if (phase_ == Phase::card)
        setPhase(Phase::reading);
    // At the end of a section the same key finishes it instead of scrolling.
    if (scroll_.atEnd())
        return finishSection(section);
    emit moved();
    const double line = pageLineHeight();
    // Two lines of the old page stay in view for continuity. With a viewport of 700 and lines of
    // 30, a page from offset 0 aims at 640, which lineTop then aligns to the start of a line.
    scrollPage(laid.lineTop(scroll_.offset() + scroll_.extent().viewport - 2 * line), pageCurve());
}

void ReaderSession::pageUp() {
    const auto target = pageKeyTarget();
    if (!target)
        return;
    const auto& [laid, section] = *target;
    // From the top, the key goes to the end of the previous section; in the first section it opens
    // the overview if its bar shows, and otherwise bounces.
    if (scroll_.atTop()) {
        if (section.index > 0)
            backToPreviousSection();
        else if (overviewBarShows())
            openOverview();
        else
            scroll_.bounce(-1);
        return;
    }
    emit moved();
    const double line = pageLineHeight();
    scrollPage(laid.lineTop(scroll_.offset() - scroll_.extent().viewport + 2 * line), pageCurve());
}

// Each step moves lineStep lines, so steps of 2 move six, and negative steps move up. At either
// end the page bounces and the position stays as it is.
void ReaderSession::scrollLines(int steps) {
    if (!pageScrolls() || !ensureLayout())
        return;
    if (steps > 0 && scroll_.atEnd())
        return scroll_.bounce(1);
    if (steps < 0 && scroll_.atTop())
        return scroll_.bounce(-1);
    scrollPage(scroll_.offset() + steps * lineStep * pageLineHeight(), lineCurve());
}

void ReaderSession::previousSection() {
    if (!pageScrolls() || !ensureLayout())
        return;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return;
    // The top of a section is at -lead, so the slack is measured from there: with a lead of 100,
    // offsets above -60 return to the top, and those at or below it go to the section before.
    if (scroll_.offset() > previousSectionSlack - scroll_.extent().lead)
        return scrollPage(-scroll_.extent().lead, topCurve());
    if (section->index == 0)
        return scroll_.bounce(-1);
    go(plan_->sections[std::size_t(section->index - 1)].tokens.lower, SectionScroll::Anchor::start());
    save();
}

void ReaderSession::nextSection() {
    if (!pageScrolls())
        return;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return;
    // A copy, so that the section handed to moveOn does not depend on what flushing the pending
    // read changes.
    const ReadingPlan::Section current = *section;
    readingTime_->flushPendingRead(clock_->now());
    moveOn(current, false);
}

void ReaderSession::backToPreviousSection() {
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section || section->index == 0)
        return;
    // Lands on the previous section's last token with an end anchor, so that reading backwards
    // continues from its foot; previousSection goes to the start instead.
    go(plan_->sections[std::size_t(section->index - 1)].tokens.upper - 1, SectionScroll::Anchor::end());
    save();
}

void ReaderSession::scrollToShow(const QRectF& rect) {
    if (!layout_)
        return;
    const double line = pageLineHeight();
    const double offset = scroll_.offset();
    // The last two lines of the viewport count as out of view. A rectangle already above them
    // causes no movement.
    if (rect.top() >= offset && rect.bottom() <= offset + scroll_.extent().viewport - 2 * line)
        return;
    const double target =
        layout_->lineTop(rect.top() - SectionExtent::readingLine * scroll_.extent().viewport);
    scrollPage(target, pageCurve());
}

void ReaderSession::wheel(double deltaY, bool momentum, double at) {
    if (!pageScrolls() || !layout_ || !std::isfinite(deltaY))
        return;
    const ReadingPlan::Section* section = plan_->section(position_);
    if (!section)
        return;
    const bool next = section->index + 1 < int(plan_->sections.size());
    const bool previous = section->index > 0;
    // The gesture needs to know both whether the page is at an edge and whether a section lies
    // beyond it, to choose between scrolling, pulling and holding still.
    const PullGesture::Outcome outcome = scroll_.gesture().wheel(
        deltaY, at, momentum, scroll_.atEnd(), scroll_.atTop(), next, previous);
    switch (outcome.which) {
    case PullGesture::Outcome::Case::pulled: {
        scroll_.followGesture();
        QPointer<ReaderSession> self(this);
        // No event here marks the end of a pull, so the passing of settleDelay stands for letting
        // go.
        releaseTask_.start(*clock_, clock_->uptime() + settleDelay, [self] {
            if (self)
                self->releasePull();
        });
        return;
    }
    case PullGesture::Outcome::Case::held:
        return;
    case PullGesture::Outcome::Case::scroll:
        // With no movement there is nothing to settle, so the delay is not started.
        if (outcome.delta == 0)
            return;
        scroll_.scroll(outcome.delta);
        restartSettle();
        return;
    }
}

void ReaderSession::dragScroll(double delta) {
    if (!pageScrolls() || !layout_)
        return;
    scroll_.scroll(delta);
    restartSettle();
}

void ReaderSession::restartSettle() {
    QPointer<ReaderSession> self(this);
    settleTask_.start(*clock_, clock_->uptime() + settleDelay, [self] {
        if (self)
            self->settle(self->clock_->now());
    });
}

// Decides a pull once it is let go. From PullGesture::threshold on, a pull at the top goes back a
// section and one at the bottom finishes the current one; a shorter pull springs back.
void ReaderSession::releasePull() {
    PullGesture& gesture = scroll_.gesture();
    const double pull = gesture.pull;
    if (!(pull > 0) || !gesture.edge)
        return;
    const PullGesture::Edge edge = *gesture.edge;
    // The pull and its edge are cleared before any section change, so a further release during or
    // after it finds nothing to act on.
    gesture.pull = 0;
    gesture.edge.reset();
    if (pull >= PullGesture::threshold) {
        gesture.swallowing = true;
        if (edge == PullGesture::Edge::top) {
            backToPreviousSection();
        } else if (const ReadingPlan::Section* section = plan_->section(position_)) {
            const ReadingPlan::Section finished = *section;
            finishSection(finished);
        }
        return;
    }
    scroll_.springBack();
}

// For callers such as openOverview that need position_ to match the page before they act. Without
// a settle waiting it does nothing, so no reading time is credited twice.
void ReaderSession::settleNowIfPending(Date at) {
    if (!settleTask_.isPending())
        return;
    settleTask_.cancel();
    settle(at);
}

void ReaderSession::settle(Date at) {
    settleTask_.release();
    if (!layout_)
        return;
    // The token on the reading line becomes the position; where the layout has none there,
    // position_ stays.
    const int token =
        layout_->token(scroll_.extent().line(scroll_.offset())).value_or(position_);
    // Called even when the token is unchanged, so the time for the next stretch is measured from
    // this settle.
    noteSettled(token, at);
    if (token != position_) {
        setPosition(token);
        save();
    }
    updateShownTokens();
    if (readAloud_->readingAloud())
        readAloud_->spokenTokenOnPage();
}

// Credits reading only when the page has moved forward; the first settle or a move back just sets
// the new starting mark.
void ReaderSession::noteSettled(int token, Date at) {
    if (settledPosition_ && settledAt_ && *settledPosition_ < token) {
        // The time is capped at ReadingPace::longest so that a long break between two settles does
        // not count in full as reading.
        const double stretch = std::min(finiteOr(seconds(*settledAt_, at), 0), ReadingPace::longest);
        int words = 0;
        // The end is exclusive: from 100 to 160, tokens 100 to 159 are looked at and the words
        // among them counted. Token 160 is left for the next stretch, so no word is counted in
        // both.
        for (int index = *settledPosition_; index < token && index < int(plan_->tokens.size()); ++index)
            words += index >= 0 && plan_->tokens[std::size_t(index)].isWord() ? 1 : 0;
        readingTime_->addSettled(words, stretch);
        // The next session goes on from the pace learnt here.
        settings_.setReadingPace(readingTime_->pace().wordsAMinute());
    }
    settledPosition_ = token;
    settledAt_ = at;
}

} // namespace lumera
