/*
 * Draws the curved lines that join words on the page to the marks of their notes, and keeps the
 * views that go with them in place: thread marks, menu, ask box, presence settings and slip.
 * Changes in the margin model, its ledger, the page and the session lead to follow(), which works
 * out the geometry afresh from their present state. lines() and citeLine() serve both
 * repaintLines() and paintEvent(), so the region marked for repainting matches what is drawn. The
 * overlay lets the mouse through, so these views are made on its parent and their places are
 * mapped from the overlay to the parent.
 */
#include "margin/MarginOverlay.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginPopover.h"
#include "margin/MarginSlip.h"
#include "margin/MarginStages.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderSession.h"
#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/Pressable.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace lumera {

namespace {

constexpr int curveSamples = 48;

// A mark of a thread beside the page while the margin shows marks only: a dot in a round
// target that opens or closes the thread's note.
class MarginMark : public Pressable {
public:
    MarginMark(const QUuid& id, MarginModel& margin, QWidget* parent)
        : Pressable(parent), id(id), margin(&margin) {
        setCursor(Qt::PointingHandCursor);
        // In the constructor the parameter margin hides the member of the same name, so the lambda
        // goes through this to reach the guarded pointer, which turns null when the model is
        // destroyed.
        connect(this, &Pressable::clicked, this, [this] {
            if (this->margin) this->margin->toggleNote(this->id);
        });
        setAccessibleName(QStringLiteral("Open note"));
        setFixedSize(int(MarginOverlay::markBox), int(MarginOverlay::markBox));
        // The widget is square; the mask lets a click in its corners reach what lies beneath.
        setMask(QRegion(rect(), QRegion::Ellipse));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::claude));
        painter.drawEllipse(QRectF(6, 6, 6, 6));
    }

private:
    QUuid id;
    QPointer<MarginModel> margin;
};

bool notePageShown(MarginModel& margin) {
    ReaderSession* session = margin.session();
    return session && session->screen() == ReaderSession::Screen::page;
}


} // namespace

// Both control points stand halfway across, at the heights of the two ends. From (0, 0) to (100,
// 40) they are (50, 0) and (50, 40), so the line leaves and arrives level.
QPainterPath marginCurve(QPointF start, QPointF end) {
    QPainterPath path(start);
    const double mx = start.x() + (end.x() - start.x()) * 0.5;
    path.cubicTo(QPointF(mx, start.y()), QPointF(mx, end.y()), end);
    return path;
}

MarginOverlay::MarginOverlay(MarginModel& margin, MarginOverlayDesk desk, MarginFloatingViews floating,
                             QWidget* parent)
    : QWidget(parent), margin_(&margin), desk_(std::move(desk)), floatingViews_(std::move(floating)) {
    setObjectName(QStringLiteral("MarginOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The lines only restate what the notes say; screen readers skip them.
    setAccessibleName(QString());

    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field) { follow(); });
    connect(&margin.ledger(), &MarginThreads::changed, this, [this](MarginThreads::Field) { follow(); });
    connect(&margin.display(), &MarginDisplay::showChanged, this, &MarginOverlay::follow);
    PageSelection& page = margin.page();
    // Where a line starts depends on the page's layout, scroll offset and place in the window, so
    // each of these signals calls for new geometry. The list holds one pointer type, so a signal
    // with another signature needs its own connect.
    for (auto signal : {&PageSelection::layoutChanged, &PageSelection::offsetChanged,
                        &PageSelection::viewportChanged, &PageSelection::pageOriginChanged,
                        &PageSelection::pageWidthChanged})
        connect(&page, signal, this, &MarginOverlay::follow);
    if (ReaderSession* session = margin.session()) {
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field) { follow(); });
        // The source pane, while it shows, hides the margin's marks.
        connect(&session->sourcePane(), &SourcePaneModel::changed, this, [this] { follow(); });
    }
    if (ReaderSession* session = margin.session())
        connect(&session->highlights(), &SessionHighlights::changed, this, [this] { follow(); });
    // No follow() is needed here, because paintEvent() asks the palette for its colour each time.
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, [this] { update(); });
    if (parent)
        stages_ = new MarginStages(margin, desk_, parent);
    follow();
}

MarginOverlay::~MarginOverlay() {
    // These widgets were made on the parent, so they would outlive the overlay if it did not
    // delete them. If the parent has already destroyed one, its pointer is null and the delete
    // does nothing.
    for (auto& [id, mark] : marks_)
        delete mark.data();
    delete floating_.data();
    for (auto& view : leaving_)
        delete view.data();
    delete stages_.data();
    delete slip_.data();
}

MarginStages* MarginOverlay::stages() const { return stages_; }

// The page and the note cards tell their places in the window; the overlay may stand lower,
// under the window's menu bar.
QPointF MarginOverlay::windowOrigin() const {
    // Subtracting this origin turns a place in the window into one in the overlay: with the
    // overlay 30 below the window's top, a window height of 130 becomes 100.
    QWidget* top = window();
    return top && top != this ? mapTo(top, QPointF(0, 0)) : QPointF();
}

MarginSlip* MarginOverlay::slip() const { return slip_; }

double MarginOverlay::lineStartX() const {
    if (!margin_)
        return 0;
    PageSelection& page = margin_->page();
    // The page's right edge plus a gap, in overlay coordinates: a page at 100 that is 600 wide
    // gives 700 + lineGap. Marks and the citation line use the same edge.
    return page.pageOrigin().x() - windowOrigin().x() + page.pageWidth() + lineGap;
}

// Words that run on past the foot of the page are joined from their last line still on it.
std::optional<QRectF> MarginOverlay::lastShownRect(const std::vector<QRectF>& rects, double foot) {
    // Searched from the end. With line centres at 80, 100 and 120 and the foot at 110, the one at
    // 100 is returned; a foot of zero or less sets no limit.
    for (auto at = rects.rbegin(); at != rects.rend(); ++at)
        if (foot <= 0 || at->center().y() <= foot)
            return *at;
    return std::nullopt;
}

std::optional<MarginLineGeometry> MarginOverlay::line(const LineInputs& in) {
    // A line needs both ends: without a rectangle for the words or a reported mark there is
    // nothing to join.
    if (in.scrolledOut || in.underAskBox || !in.lastRect || !in.dot)
        return std::nullopt;
    // The mark's middle must lie inside the overlay's band, limits included; a mark beyond it gets
    // no line at all rather than a shortened one.
    const double middle = in.dot->center().y();
    if (middle < highestMark || middle > in.height - lowestSlack)
        return std::nullopt;
    MarginLineGeometry made;
    made.id = in.id;
    // The rectangle is in page coordinates until the page's origin is added, while the mark's
    // frame already is in the overlay's. A frame with its left at 300, width 6 and bottom at 214
    // ends the line at (298, 211).
    made.start = QPointF(in.pageOrigin.x() + in.pageWidth + lineGap, in.lastRect->center().y() + in.pageOrigin.y());
    // The mark is the square at the foot of its frame, below the room kept above it: the line
    // meets the mark's own middle, not the frame's, or it ends short of the dot.
    made.end = QPointF(in.dot->left() - 2, in.dot->bottom() - in.dot->width() / 2);
    return made;
}

// A false answer empties lines(), and followLines() then forgets the state of each line. Lines
// that come back count as new. The citation line does not pass this test.
bool MarginOverlay::showsNoteLines() const {
    if (!margin_)
        return false;
    MarginModel& margin = *margin_;
    ReaderSession* session = margin.session();
    if (!session || session->screen() != ReaderSession::Screen::page)
        return false;
    if (margin.display().show() == MarginShow::off)
        return false;
    const MarginFocus& focus = margin.focus();
    if (focus.is<MarginFocus::Chat>() || focus.is<MarginFocus::Larger>())
        return false;
    // Presence settings hide the lines only when they were opened in the chat; beside the page the
    // lines stay.
    if (const auto* presence = focus.as<MarginFocus::Presence>(); presence && presence->inChat)
        return false;
    return !session->keysOpen() && !session->sourcePane().showsSource();
}

std::vector<MarginLineGeometry> MarginOverlay::lines() const {
    std::vector<MarginLineGeometry> drawn;
    if (!showsNoteLines())
        return drawn;
    MarginModel& margin = *margin_;
    PageSelection& page = margin.page();
    const auto& off = margin.offView();
    const auto contains = [](const std::vector<QUuid>& ids, const QUuid& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& thread : margin.visibleThreads()) {
        LineInputs in;
        in.id = thread.id;
        in.scrolledOut = contains(off.above, thread.id) || contains(off.below, thread.id);
        in.underAskBox = margin.isUnderAskBox(thread.id);
        // A thread without a range keeps lastRect empty, and line() then makes nothing for it.
        if (thread.range)
            in.lastRect = lastShownRect(page.rects(thread.range->first, thread.range->last, thread.range->row, false),
                                        page.viewport());
        in.pageOrigin = page.pageOrigin() - windowOrigin();
        in.pageWidth = page.pageWidth();
        // Marks are reported in window coordinates. A thread whose card has not reported one gets
        // no line.
        if (auto dot = margin.dots().find(thread.id); dot != margin.dots().end())
            in.dot = dot->second.translated(-windowOrigin());
        in.height = height_;
        if (auto made = line(in))
            drawn.push_back(*made);
    }
    return drawn;
}

std::optional<MarginLineGeometry> MarginOverlay::citeLine() const {
    if (!margin_ || !margin_->citeHover() || !margin_->session())
        return std::nullopt;
    const auto& hover = *margin_->citeHover();
    if (!hover.citation.sentence)
        return std::nullopt;
    const ReadingPlan& plan = margin_->session()->plan();
    const auto* sentence = plan.sentence(*hover.citation.sentence);
    // The sentence's upper token is not part of it, while rects() is given the last token itself:
    // 10 up to 14 asks for 10 to 13. An empty sentence would put the last token before the first,
    // so it is turned away here.
    if (!sentence || sentence->tokens.upper <= sentence->tokens.lower)
        return std::nullopt;
    PageSelection& page = margin_->page();
    const auto rects = page.rects(sentence->tokens.lower, sentence->tokens.upper - 1, std::nullopt, false);
    if (rects.empty())
        return std::nullopt;
    MarginLineGeometry made;
    const QPointF origin = windowOrigin();
    // The line leaves from the sentence's last rectangle and ends 10 past the column's edge, level
    // with the citation under the pointer.
    made.start = QPointF(lineStartX(), rects.back().center().y() + page.pageOrigin().y() - origin.y());
    made.end = QPointF((desk_.columnEdge ? desk_.columnEdge() : 0) + 10, hover.at.center().y() - origin.y());
    return made;
}

double MarginOverlay::lineOpacity(const QUuid& id) const {
    const auto found = opacity_.find(id);
    return found == opacity_.end() ? dimLine : found->second;
}

double MarginOverlay::drawnFraction(const QUuid& id) const {
    const auto found = drawn_.find(id);
    // A line with no entry counts as fully drawn, so only an entry below 1 shows a line in part.
    return found == drawn_.end() ? 1.0 : found->second;
}

void MarginOverlay::follow() {
    // followLines() comes before the repaint so that a new line already has its fraction and
    // brightness. Marks, floating view and slip each raise themselves on the same parent, so in
    // this order the floating view covers the marks and the slip covers both.
    followLines();
    followMarks();
    followFloating();
    followSlip();
    if (stages_)
        stages_->follow(height_);
    repaintLines();
}

// The overlay spans the window and lets everything under it show: repainting all of it
// would redraw the page, the notes and the desk each time a line moves. Only where the
// lines were and now are is drawn again.
void MarginOverlay::repaintLines() {
    QRegion now;
    const auto add = [&now](const MarginLineGeometry& line) {
        // The box of the two ends holds the whole curve, since its control points lie inside that
        // box. It is normalized because a line may run upwards, and widened by 2 for the pen's
        // width and soft edges.
        now += QRectF(line.start, line.end).normalized().adjusted(-2, -2, 2, 2).toAlignedRect();
    };
    for (const auto& line : lines())
        add(line);
    if (const auto cite = citeLine())
        add(*cite);
    update(linesDrawn_ + now);
    linesDrawn_ = now;
}

void MarginOverlay::followSlip() {
    QWidget* host = parentWidget();
    const auto content = margin_ && host ? MarginSlip::content(*margin_) : std::nullopt;
    if (!content) {
        // Deleting the slip clears its guarded pointer, so the next content makes a new one.
        delete slip_.data();
        return;
    }
    if (!slip_) {
        slip_ = new MarginSlip(host);
        slip_->show();
    }
    // The content goes in before the placing, which reckons with the slip's height.
    slip_->setContent(content->first, content->second);
    const QRectF cited = margin_->citeHover()->at.translated(-windowOrigin());
    const QPointF at = MarginSlip::place(cited, slip_->height(), width(), height_);
    slip_->move(mapTo(host, at.toPoint()));
    slip_->raise();
}

// Keeps each line's draw-in and brightness: a line new to the overlay draws in when its
// thread just changed; brightness eases between dim and bright.
void MarginOverlay::followLines() {
    if (!margin_)
        return;
    const auto now = lines();
    const bool still = AppearanceState::shared().reduceMotion();
    std::map<QUuid, bool> present;
    const auto openID = margin_->openThread();
    for (const auto& line : now) {
        const QUuid id = line.id;
        present[id] = true;
        const bool bright = openID == id || margin_->hover() == id;
        // First sight of a line: it takes its brightness at once, with no easing, and starts at
        // fraction 0 only if the ledger names it new and motion is not reduced.
        if (!drawn_.count(id)) {
            const bool drawsIn = margin_->ledger().newLines().contains(id) && !still;
            drawn_[id] = drawsIn ? 0.0 : 1.0;
            opacity_[id] = bright ? brightLine : dimLine;
            bright_[id] = bright;
            if (drawsIn) {
                QPointer<MarginOverlay> self = this;
                Motion::play(this, Motion::margin, [self, id](double p) {
                    // The line can vanish while it is still drawing in. Without this test the
                    // assignment below would create its entry again.
                    if (!self || !self->drawn_.count(id))
                        return;
                    self->drawn_[id] = p;
                    self->repaintLines();
                }, true);
            }
            continue;
        }
        if (bright_[id] != bright) {
            bright_[id] = bright;
            // Easing starts from the present value, so a change of mind halfway does not jump.
            // From 0.4 to 0.8, for instance, the value at p = 0.5 is 0.6.
            const double from = opacity_[id];
            const double to = bright ? brightLine : dimLine;
            // The earlier animation has to go first, or two would write the same brightness in
            // turn.
            delete animations_[id].data();
            QPointer<MarginOverlay> self = this;
            animations_[id] = Motion::play(this, Motion::linear, [self, id, from, to](double p) {
                if (!self || !self->opacity_.count(id))
                    return;
                self->opacity_[id] = from + (to - from) * p;
                self->repaintLines();
            }, true);
        }
    }
    for (auto at = drawn_.begin(); at != drawn_.end();) {
        if (present.count(at->first)) {
            ++at;
            continue;
        }
        // The key is read from the entry in drawn_, so that entry is erased last, and erase()
        // hands back the next place to continue from.
        opacity_.erase(at->first);
        bright_.erase(at->first);
        delete animations_[at->first].data();
        animations_.erase(at->first);
        at = drawn_.erase(at);
    }
}

void MarginOverlay::followMarks() {
    if (!margin_)
        return;
    // Marks still wanted move from marks_ to kept and are only repositioned. What remains in
    // marks_ at the end is deleted, which is every mark when none are to be shown.
    std::map<QUuid, QPointer<QWidget>> kept;
    QWidget* host = parentWidget();
    const MarginFocus& focus = margin_->focus();
    const auto* presence = focus.as<MarginFocus::Presence>();
    const bool shown = host && notePageShown(*margin_) && margin_->display().show() == MarginShow::marks &&
                       !focus.is<MarginFocus::Chat>() && !(presence && presence->inChat);
    if (shown) {
        PageSelection& page = margin_->page();
        for (const auto& thread : margin_->pageThreads()) {
            if (!thread.range)
                continue;
            const auto rects = page.rects(thread.range->first, thread.range->last, thread.range->row, false);
            if (rects.empty())
                continue;
            QWidget* mark = nullptr;
            if (auto found = marks_.find(thread.id); found != marks_.end() && found->second) {
                mark = found->second;
                marks_.erase(found);
            } else {
                mark = new MarginMark(thread.id, *margin_, host);
                mark->show();
            }
            // A mark stands level with the first line of its words, whereas a note's line leaves
            // from the last one shown.
            const QPointF corner = markCorner(
                lineStartX(), rects.front().center().y() + page.pageOrigin().y() - windowOrigin().y());
            mark->move(mapTo(host, corner.toPoint()));
            mark->raise();
            kept[thread.id] = mark;
        }
    }
    for (auto& [id, gone] : marks_)
        delete gone.data();
    marks_ = std::move(kept);
}

// The selection menu, the ask box and the presence settings, beside the notes column at the
// height of the words they concern.
// A popover fades out on its way; anything else goes at once. The overlay's end takes the
// ones still fading with it, since they read the margin model.
void MarginOverlay::letFloatingGo() {
    QWidget* going = floating_.data();
    floating_ = nullptr;
    // Views that finished fading have null pointers by now; clearing them here keeps the list from
    // growing.
    std::erase_if(leaving_, [](const QPointer<QWidget>& view) { return view.isNull(); });
    auto* popover = qobject_cast<MarginPopover*>(going);
    if (!popover || !popover->isVisible()) {
        delete going;
        return;
    }
    // Listed while it fades so that the destructor can still find it; floating_ no longer points
    // to it.
    leaving_.push_back(popover);
    QPointer<QWidget> fading = popover;
    popover->leave([fading] {
        if (fading)
            fading->deleteLater();
    });
}

void MarginOverlay::followFloating() {
    if (!margin_)
        return;
    const MarginFocus& focus = margin_->focus();
    const bool page = notePageShown(*margin_);
    // -1 stands for no view, 0 for the menu, 1 for the ask box and 2 for the presence settings. A
    // view is made only on the note page and only if the desk supplied a maker for it.
    int kind = -1;
    std::function<QWidget*(MarginModel&, QWidget*)> make;
    if (page && focus.is<MarginFocus::Menu>() && floatingViews_.menu) {
        kind = 0;
        make = floatingViews_.menu;
    } else if (page && focus.is<MarginFocus::Asking>() && floatingViews_.ask) {
        kind = 1;
        make = floatingViews_.ask;
    } else if (page && focus.is<MarginFocus::Presence>() && floatingViews_.presence) {
        kind = 2;
        make = floatingViews_.presence;
    }
    QWidget* host = parentWidget();
    // Only a change of kind makes a new view. A menu asked for at another height keeps its widget
    // and is just moved below.
    if (kind != floatingKind_) {
        // The kind first: a view that tells the model it is leaving (the ask box drops its
        // frame) brings us back here, and must find nothing left to let go or make.
        floatingKind_ = kind;
        letFloatingGo();
        if (kind >= 0 && host) {
            floating_ = make(*margin_, host);
            floating_->show();
            if (auto* popover = qobject_cast<MarginPopover*>(floating_.data()))
                popover->appear();
        }
    }
    if (!floating_ || !host)
        return;
    const double edge = desk_.columnEdge ? desk_.columnEdge() : 0;
    QRectF frame;
    const QSize hint = floating_->sizeHint();
    if (const auto* menu = focus.as<MarginFocus::Menu>()) {
        frame = QRectF(edge + 12, menuTop(height_, menu->y - windowOrigin().y()), hint.width(), hint.height());
    } else if (const auto* asking = focus.as<MarginFocus::Asking>()) {
        const double width = desk_.notesWidth ? desk_.notesWidth() : hint.width();
        // The ask box takes the column's width, and its height may depend on that width, so the
        // plain size hint serves only when it does not.
        const int tall = floating_->hasHeightForWidth() ? floating_->heightForWidth(int(width)) : hint.height();
        frame = QRectF(edge + 12, askTop(height_, asking->y - windowOrigin().y()), width, tall);
    } else {
        frame = QRectF(edge + 3, 44, hint.width(), hint.height());
    }
    // The frame is reckoned in overlay coordinates, but the view belongs to the parent, hence the
    // mapping.
    floating_->setGeometry(QRect(mapTo(host, frame.topLeft().toPoint()), frame.size().toSize()));
    floating_->raise();
}

void MarginOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor claude = Palette::color(Palette::claude);
    QPen pen(claude, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setBrush(Qt::NoBrush);
    for (const auto& line : lines()) {
        const QPainterPath curve = marginCurve(line.start, line.end);
        const double fraction = drawnFraction(line.id);
        QColor color = claude;
        color.setAlphaF(float(lineOpacity(line.id)));
        pen.setColor(color);
        painter.setPen(pen);
        if (fraction >= 1.0) {
            painter.drawPath(curve);
            continue;
        }
        // Drawn in from the sentence: the part of the curve up to the fraction of its length.
        QPainterPath part(curve.pointAtPercent(0));
        // A line a quarter drawn gets 12 of the 48 segments, the last ending exactly at the
        // fraction. At 0.01 the product rounds down to 0, so the minimum of one keeps the first
        // stretch visible.
        const int steps = std::max(1, int(curveSamples * fraction));
        for (int i = 1; i <= steps; ++i)
            part.lineTo(curve.pointAtPercent(fraction * i / steps));
        painter.drawPath(part);
    }
    // Drawn last, so it lies over the note lines, and always at full length with a fixed opacity.
    if (const auto cite = citeLine()) {
        QColor color = claude;
        color.setAlphaF(float(citeLineOpacity));
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawPath(marginCurve(cite->start, cite->end));
    }
}

void MarginOverlay::resizeEvent(QResizeEvent*) {
    // The new height is stored first, because follow() uses it to place lines, stages, slip and
    // floating view.
    height_ = height();
    follow();
}

} // namespace lumera
