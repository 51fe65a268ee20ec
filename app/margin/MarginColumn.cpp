/*
 * Places the margin's notes and other items beside the words they belong to, and swaps them for
 * the chat while that has the focus. Model, ledger and page signals lead to refresh, which brings
 * the widgets in line with the model, lays them out, and reports their frames and the visible band
 * back to the model. From that report come the notes out of view, which the pills count and jump
 * to. A second path follows the open note and scrolls it into view after it changes. Frames are in
 * window coordinates, while anchors are in those of the notes widget, and areaTop converts between
 * them.
 */
#include "margin/MarginColumn.h"

#include "canvas/PageSelection.h"
#include "margin/MarginChatView.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginItemView.h"
#include "margin/MarginItems.h"
#include "margin/MarginLineView.h"
#include "margin/MarginModel.h"
#include "margin/MarginNote.h"
#include "margin/MarginPill.h"
#include "margin/MarginReadBefore.h"
#include "margin/MarginReadBeforeView.h"
#include "margin/MarginShapeOffer.h"
#include "margin/MarginShapes.h"
#include "margin/MarginStack.h"
#include "margin/MarginThreads.h"
#include "margin/MarginTopFade.h"
#include "margin/MarginWhy.h"
#include "panes/PaneParts.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/WidgetEffect.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

// Opacity of the notes while a menu has the focus.
constexpr double dimmed = 0.28;
// The first look comes 120 ms after the open note changes and the second 480 ms after the first,
// so about 600 ms in all.
constexpr int firstLookMs = 120;
constexpr int secondLookMs = 480;

// Keeps the band given to the model from collapsing while the column has little or no height.
double clampHeight(double height) { return std::max(8.0, height); }

// The chat comes and goes with a fade; the effect stays only while it runs. A view on its
// way out takes no clicks and is gone at the end.
void fadeMarginChat(QWidget* view, bool appearing) {
    WidgetEffect& effect = WidgetEffect::of(view);
    if (appearing) {
        effect.fadeIn(Motion::quick);
        return;
    }
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The column may be destroyed during the fade and take the view with it, so the end of the
    // fade checks that it is still there.
    QPointer<QWidget> fading = view;
    effect.fadeOut(Motion::quick, [fading] {
        if (fading)
            fading->deleteLater();
    });
}

} // namespace

MarginColumn::MarginColumn(MarginModel& margin, QWidget* parent) : QWidget(parent), margin_(&margin) {
    setObjectName(QStringLiteral("HubMargin"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Margin"));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAttribute(Qt::WA_TranslucentBackground);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fit sizes the notes widget itself, from the height the stack asks for at the viewport's
    // width.
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    notes_ = new QWidget;
    notes_->setObjectName(QStringLiteral("MarginNotes"));
    notes_->setAttribute(Qt::WA_TranslucentBackground);
    notes_->setAutoFillBackground(false);
    stack_ = new MarginStack(height(), stackTop, notes_);
    scroll_->setWidget(notes_);
    // The scroll area fills its widget's background when it takes it; the desk shows through.
    notes_->setAutoFillBackground(false);
    // Layout requests from the cards arrive at the notes widget, and eventFilter turns them into a
    // refresh.
    notes_->installEventFilter(this);
    // Notes fade out over the top 8 of the notes area.
    fade_ = new MarginTopFade(notes_, int(stackTop), this);

    above_ = new MarginPill(QString(), [this] { jump(true); }, this);
    below_ = new MarginPill(QString(), [this] { jump(false); }, this);
    landed_ = new MarginPill(QString(), [this] {
        if (margin_)
            margin_->openLanded();
    }, this);
    for (auto* pill : {above_, below_, landed_})
        pill->hide();

    // Scrolling moves the cards within the window, so their frames and the lists of notes out of
    // view have to be reported again, though nothing needs a new layout.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        report();
        reportViewport();
        fade_->update();
    });
    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        using Field = MarginModel::Field;
        switch (field) {
        case Field::focus:
            followOpacity();
            followFocusKey();
            scheduleRefresh();
            break;
        case Field::offView:
        // refresh itself reports the viewport to the model, so a change in these results only
        // updates the pills rather than asking for another refresh.
        case Field::landedOffPage: followPills(); break;
        case Field::used:
        case Field::couldSend:
        case Field::hover: scheduleRefresh(); break;
        default: break;
        }
    });
    connect(&margin.ledger(), &MarginThreads::changed, this, [this](MarginThreads::Field field) {
        // The open note's message count and working label are part of its focus key, so a reply
        // arriving can also scroll it into view.
        if (field == MarginThreads::Field::threads || field == MarginThreads::Field::activity) {
            followFocusKey();
            scheduleRefresh();
        }
    });
    connect(&margin.display(), &MarginDisplay::showChanged, this, &MarginColumn::scheduleRefresh);
    // A highlight's why note stands beside its words as soon as the highlight is kept.
    if (ReaderSession* session = margin.session())
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            using Field = ReaderSession::Field;
            if (field == Field::plan)
                scheduleRefresh();
        });
    if (ReaderSession* session = margin.session())
        connect(&session->highlights(), &SessionHighlights::changed, this, &MarginColumn::scheduleRefresh);
    connect(&margin.shapes(), &MarginShapes::changed, this, &MarginColumn::scheduleRefresh);
    connect(&margin.readBefore(), &MarginReadBefore::changed, this, &MarginColumn::scheduleRefresh);
    PageSelection& page = margin.page();
    // Page geometry refreshes at once instead of being queued, so the notes move in the same turn
    // as the words beside them.
    for (auto signal : {&PageSelection::layoutChanged, &PageSelection::offsetChanged,
                        &PageSelection::viewportChanged, &PageSelection::pageOriginChanged})
        connect(&page, signal, this, &MarginColumn::refresh);
    margin.loadIfNeeded();
    refresh();
}

MarginColumn::~MarginColumn() = default;

// Null also for a visible thread whose card is still to be made, since makeCards spreads the work
// over several turns.
MarginNote* MarginColumn::card(const QUuid& id) const {
    const auto found = cards_.find(id);
    return found == cards_.end() ? nullptr : found->second;
}

double MarginColumn::scrolled() const { return scroll_->verticalScrollBar()->value(); }

void MarginColumn::scrollTo(double offset) { scroll_->verticalScrollBar()->setValue(int(std::lround(offset))); }

double MarginColumn::stackOpacity() const { return stackOpacity_; }

// The top strip is drawn by the fade and the rest by the scroll area, so both must get the same
// opacity or the strip would stand out.
void MarginColumn::setStackOpacity(double opacity) {
    stackOpacity_ = opacity;
    fade_->setOpacity(opacity);
    WidgetEffect::of(scroll_).setOpacity("dim", opacity);
}

// Turns a line's top in the window into an anchor in the notes widget, 2 above the line: a top of
// 340 with the area at 50 gives 288. Notes whose words have no place on the page go to the top of
// the stack.
double MarginColumn::noteAnchor(const std::optional<double>& firstLineTop, double areaTop) {
    if (!firstLineTop)
        return stackTop;
    return *firstLineTop - areaTop - 2;
}

// The column's top edge within its window. While the column is its own window there is nothing to
// measure against, and barHeight stands in.
double MarginColumn::areaTop() const {
    QWidget* top = window();
    return top && top != this ? mapTo(top, QPointF(0, 0)).y() : barHeight;
}

// Gives "1 note above" or "3 notes below".
QString MarginColumn::offViewTitle(size_t count, bool above) {
    return QStringLiteral("%1 %2 %3")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("note") : QStringLiteral("notes"))
        .arg(above ? QStringLiteral("above") : QStringLiteral("below"));
}

// Returns the scroll offset that shows the frame, or the current one if it already fits. With
// height 600 and areaTop 50 the lower edge is 650. If the frame's bottom plus comfortBottom is
// 690, the overflow is 40 and the offset grows by 40. If the frame's top is only 25 below the
// upper edge, it grows by 25 instead, so the start of a tall note stays in view.
double MarginColumn::bringTarget(const QRectF& frame, double scrolled, double height, double areaTop) {
    const double bottomEdge = height + areaTop;
    const double topEdge = areaTop + stackTop;
    if (frame.bottom() + comfortBottom > bottomEdge)
        return scrolled + std::min(frame.top() - topEdge, frame.bottom() + comfortBottom - bottomEdge);
    if (frame.top() < topEdge)
        return std::max(0.0, scrolled - (topEdge - frame.top()));
    return scrolled;
}

// None for an unknown thread and for one that rests on no words; noteAnchor then falls back to the
// top.
std::optional<double> MarginColumn::firstLineTop(const QUuid& id) const {
    const MarginThread* thread = margin_->ledger().thread(id);
    if (!thread || !thread->range)
        return std::nullopt;
    return firstLineTop(*thread->range);
}

std::optional<double> MarginColumn::firstLineTop(const WordRange& words) const {
    PageSelection& page = margin_->page();
    const auto rects = page.rects(words.first, words.last, words.row, false);
    if (rects.empty())
        return std::nullopt;
    // The rects are relative to the page, so the page's origin is added to match the window
    // coordinates used for frames.
    return rects.front().top() + page.pageOrigin().y();
}

// Several changes in one turn of the event loop lead to a single refresh. The flag is cleared
// before that refresh, so a change it causes can queue the next one.
void MarginColumn::scheduleRefresh() {
    if (refreshQueued_)
        return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refresh();
    });
}

// The order matters: sync decides which widgets exist, fit gives them their places, report passes
// those places on, and the viewport and pills rely on them. The flag stops signals raised along
// the way from starting a second pass inside this one.
void MarginColumn::refresh() {
    if (!margin_ || inRefresh_)
        return;
    inRefresh_ = true;
    sync();
    fit();
    // Remembers the measurement this pass was laid out with, so that eventFilter can tell its own
    // layout requests from a card that really changed size.
    measuredGeneration_ = stack_->measureGeneration();
    report();
    reportViewport();
    followPills();
    fade_->update();
    inRefresh_ = false;
}

// Makes the head slot and one card per visible thread, keeping the cards of threads that
// stay, and sets every anchor.
// The chat takes the column's place while the margin is in chat (or its presence settings
// were opened from it); the notes come back when it closes.
void MarginColumn::followChat() {
    const MarginFocus& focus = margin_->focus();
    const auto* presence = focus.as<MarginFocus::Presence>();
    const bool inChat = focus.is<MarginFocus::Chat>() || (presence && presence->inChat);
    if (inChat && !chat_) {
        chat_ = new MarginChatView(*margin_, this);
        chat_->setGeometry(QRect(0, 0, width(), height()));
        chat_->show();
        fadeMarginChat(chat_, true);
    } else if (!inChat && chat_) {
        fadeMarginChat(chat_, false);
        // The view leaving deletes itself after its fade. Letting go of it now means that
        // reopening the chat during the fade makes a new view.
        chat_ = nullptr;
    }
    scroll_->setVisible(!chat_);
}

void MarginColumn::sync() {
    MarginModel& margin = *margin_;
    followChat();
    std::vector<QUuid> visible;
    for (const MarginThread& thread : margin.visibleThreads())
        visible.push_back(thread.id);
    const MarginShow show = margin.display().show();

    // The head slot: the head line, else the hint before the margin is first used.
    QString key;
    std::optional<MarginModel::HeadLine> headLine = margin.headLine();
    const bool empty = visible.empty();
    if (headLine)
        key = QStringLiteral("line:") + headLine->line().text;
    else if (empty && !margin.used() && show == MarginShow::margin)
        key = QStringLiteral("hint");
    // The head is rebuilt only when its key changes, so a line keeps its widget across refreshes.
    // The prefix keeps a line whose text is "hint" from being taken for the hint.
    if (key != headKey_) {
        delete head_;
        head_ = nullptr;
        headKey_ = key;
        if (headLine) {
            QPointer<MarginModel> model = margin_;
            const MarginModel::HeadLine line = *headLine;
            head_ = new MarginLineView(line.line(), [model, line](MarginLine::Answer answer) {
                if (model)
                    model->answer(answer, line);
            }, notes_);
            stack_->addWidget(head_, stackTop);
        } else if (key == QStringLiteral("hint")) {
            auto* hint = new StyledLabel(&PaneStyles::note, Palette::marginMuted, notes_);
            hint->setText(selectHint);
            head_ = hint;
            stack_->addWidget(head_, hintAnchor);
        }
        if (head_)
            head_->show();
    }

    // Cards that stay are moved from cards_ to kept, so whatever remains in cards_ afterwards
    // belongs to threads no longer visible.
    std::map<QUuid, MarginNote*> kept;
    std::vector<std::pair<QUuid, double>> unmade;
    for (const QUuid& id : visible) {
        const double anchor = noteAnchor(firstLineTop(id), areaTop());
        if (auto found = cards_.find(id); found != cards_.end()) {
            stack_->setAnchor(found->second, anchor);
            kept[id] = found->second;
            cards_.erase(found);
        } else {
            unmade.emplace_back(id, anchor);
        }
    }
    for (auto& [id, gone] : cards_) {
        // The model's frame goes with the card; report only adds and updates frames, so an old one
        // would otherwise remain.
        margin.noteFrames().erase(id);
        stack_->removeWidget(gone);
        delete gone;
    }
    cards_ = std::move(kept);
    // Runs after cards_ has been replaced, because new cards are added straight into it.
    makeCards(std::move(unmade));
    syncItems();
}

// A card takes a millisecond or more to make, so a thousand notes arriving at once are made
// a few at a time between frames: the open note and those nearest the shown part of the
// column first, the rest on the following turns of the event loop.
void MarginColumn::makeCards(std::vector<std::pair<QUuid, double>> unmade) {
    if (unmade.empty())
        return;
    const auto open = margin_->openThread();
    const double top = scrolled();
    const double bottom = top + height();
    // The open note sorts first with -1, and notes anchored in the shown part follow with 0. With
    // a band from 200 to 800, an anchor of 150 counts as 50 and one of 900 as 100. The stable sort
    // keeps the thread order among equals.
    const auto distance = [&](const std::pair<QUuid, double>& card) {
        if (open && card.first == *open)
            return -1.0;
        return card.second < top ? top - card.second : std::max(0.0, card.second - bottom);
    };
    std::stable_sort(unmade.begin(), unmade.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    QElapsedTimer spent;
    spent.start();
    size_t made = 0;
    for (; made < unmade.size(); ++made) {
        // At least cardsAtOnce cards are made whatever the time; beyond that, the loop goes on
        // only while the time budget lasts.
        if (made >= cardsAtOnce && spent.elapsed() >= cardsBudgetMs)
            break;
        const auto& [id, anchor] = unmade[made];
        auto* card = new MarginNote(*margin_, id, notes_);
        card->setRoom(size());
        stack_->addWidget(card, anchor);
        card->show();
        cards_[id] = card;
    }
    // The rest needs no list of its own: the next refresh finds those threads still without a card
    // and passes them here again. The flag keeps a single such turn pending.
    if (made == unmade.size() || cardsQueued_)
        return;
    // A moment apart rather than at once, so that the window paints and takes input between.
    cardsQueued_ = true;
    QTimer::singleShot(1, this, [this] {
        cardsQueued_ = false;
        refresh();
    });
}

MarginItemView* MarginColumn::itemView(const QString& id) const {
    const auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second;
}

// The shape offer, why notes and earlier read, each beside its words; a why note keeps its
// view while its editor opens or closes.
void MarginColumn::syncItems() {
    MarginModel& margin = *margin_;
    QPointer<MarginModel> model = margin_;
    std::map<QString, MarginItemView*> kept;
    const auto placed = margin.items();
    for (size_t index = 0; index < placed.size(); ++index) {
        const MarginPlaced& item = placed[index];
        MarginItemView* view = nullptr;
        if (auto found = items_.find(item.id); found != items_.end()) {
            view = found->second;
            items_.erase(found);
            // A kept why note is updated in place, because making it anew would lose the state of
            // its open editor.
            if (const auto* why = std::get_if<MarginItem::Why>(&item.item.which))
                if (auto* editor = qobject_cast<MarginWhy*>(view->content()))
                    editor->setItem(why->highlight, why->editing);
        } else {
            QWidget* content = nullptr;
            if (const auto* why = std::get_if<MarginItem::Why>(&item.item.which)) {
                content = new MarginWhy(why->highlight, why->editing, margin);
            } else if (const auto* earlier = std::get_if<ReadBefore>(&item.item.which)) {
                const ReadBefore hit = *earlier;
                content = new MarginReadBeforeView(hit, [clock = margin.clock()] { return clock->now(); }, [model, hit] {
                    if (model)
                        model->openReadBefore(hit);
                });
            } else {
                // Shapes are the last kind left, and std::get throws on anything else, so a new
                // kind of item needs its own branch before this one.
                const MarginShape shape = std::get<MarginShape>(item.item.which);
                const std::string_view kind = shapeKindText(shape.kind);
                content = new MarginShapeOffer(QString::fromUtf8(kind.data(), qsizetype(kind.size())), [model, shape] {
                    if (model)
                        model->drawShape(shape);
                });
            }
            view = new MarginItemView(content, margin, int(index), false, notes_);
            stack_->addWidget(view, stackTop);
            view->show();
        }
        // Set for kept and new views alike, so the anchor used when a view is added is only a
        // placeholder.
        stack_->setAnchor(view, noteAnchor(firstLineTop(item.words), areaTop()));
        kept[item.id] = view;
    }
    for (auto& [id, gone] : items_) {
        stack_->removeWidget(gone);
        delete gone;
    }
    items_ = std::move(kept);
}

// Cards learn their room before the stack is asked for its height, since the result depends on how
// tall they may be. The viewport's width is read after the scroll area has its new geometry, for
// the same reason.
void MarginColumn::fit() {
    const double band = height();
    for (const auto& [id, card] : cards_)
        card->setRoom(size());
    scroll_->setGeometry(rect());
    // The fade draws the top strip; the area itself leaves it alone.
    scroll_->setMask(QRegion(0, int(stackTop), width(), std::max(0, height() - int(stackTop))));
    fade_->setGeometry(0, 0, width(), int(stackTop));
    fade_->raise();
    if (chat_)
        chat_->setGeometry(rect());
    stack_->setHeight(band);
    const int width = scroll_->viewport()->width();
    const int tall = stack_->heightForWidth(width);
    notes_->resize(width, tall);
    stack_->setGeometry(QRect(0, 0, width, tall));
}

// Where every card and its mark stand in the window, told to the margin model.
void MarginColumn::report() {
    if (!margin_)
        return;
    QWidget* top = window();
    std::map<QUuid, QRectF> dots;
    // The model's map is changed in place, so entries for cards that are gone must be erased in
    // sync. The dots, by contrast, are handed over as a whole new set.
    auto& frames = margin_->noteFrames();
    for (const auto& [id, card] : cards_) {
        const QPointF origin = card->mapTo(top, QPointF(0, 0));
        frames[id] = QRectF(origin, QSizeF(card->size()));
        dots[id] = card->markFrame().translated(origin);
    }
    margin_->setDots(std::move(dots));
}

void MarginColumn::reportViewport() {
    // The band is in window coordinates, like the frames, and starts below the strip where notes
    // fade out.
    if (margin_)
        margin_->updateOffView(
            std::pair<double, double>{areaTop() + stackTop, clampHeight(height()) + areaTop()});
}

void MarginColumn::followPills() {
    if (!margin_)
        return;
    const auto& off = margin_->offView();
    above_->setVisible(!off.above.empty());
    below_->setVisible(!off.below.empty());
    if (!off.above.empty())
        above_->setTitle(offViewTitle(off.above.size(), true));
    if (!off.below.empty())
        below_->setTitle(offViewTitle(off.below.size(), false));
    const auto& landed = margin_->landedOffPage();
    landed_->setVisible(landed.has_value());
    if (landed)
        landed_->setTitle(landed->label);
    const auto centre = [this](MarginPill* pill, int y) {
        const QSize size = pill->sizeHint();
        pill->setGeometry((width() - size.width()) / 2, y, size.width(), size.height());
        pill->raise();
    };
    centre(above_, 0);
    // Stacks the visible pills upwards from the bottom edge, the landed one lowest, with a gap of
    // 4. At height 600 with pills 24 tall, they stand at 576 and 548; a hidden pill leaves no gap.
    int bottom = height();
    for (MarginPill* pill : {landed_, below_}) {
        if (!pill->isVisible())
            continue;
        bottom -= pill->sizeHint().height();
        centre(pill, bottom);
        bottom -= 4;
    }
}

void MarginColumn::followOpacity() {
    const bool menu = margin_ && margin_->focus().is<MarginFocus::Menu>();
    const double target = menu ? dimmed : 1.0;
    // Starts from the opacity shown now, so a menu closed halfway through the dimming brightens
    // from there without a jump. Halfway from 1 to 0.28 is 0.64.
    const double from = stackOpacity();
    if (from == target)
        return;
    // Two animations must not set the opacity at the same time.
    delete dimming_.data();
    const auto step = [this, from, target](double p) { setStackOpacity(from + (target - from) * p); };
    if (AppearanceState::shared().reduceMotion())
        return step(1);
    dimming_ = Motion::play(this, Motion::linear, step);
    // Without an animation the final opacity is set directly.
    if (!dimming_)
        step(1);
}

// Changes when another note opens, when the open one gains or loses a message, and when its
// working label changes. Each of these can alter where the note stands or how tall it is. Empty
// when no note is open.
QString MarginColumn::focusKey() const {
    if (!margin_)
        return {};
    const auto id = margin_->openThread();
    if (!id)
        return {};
    const MarginThread* thread = margin_->ledger().thread(*id);
    QString label;
    if (const auto* activity = margin_->ledger().activityOf(*id))
        if (const auto* working = std::get_if<MarginThreads::Working>(activity))
            label = working->label;
    return QStringLiteral("%1/%2/%3")
        .arg(id->toString())
        .arg(thread ? thread->messages.size() : 0)
        .arg(label);
}

void MarginColumn::followFocusKey() {
    const QString key = focusKey();
    if (key == shownFocusKey_)
        return;
    shownFocusKey_ = key;
    // A new generation makes looks still waiting for an earlier key do nothing. It is raised for
    // an empty key too, so closing a note cancels its pending scroll.
    const int generation = ++bringGeneration_;
    if (key.isEmpty())
        return;
    QTimer::singleShot(firstLookMs, this, [this, generation] { bringStep(generation, true); });
}

// One look at the focused note: scrolls it into the comfortable band, and once more after
// the card has had time to grow.
void MarginColumn::bringStep(int generation, bool again) {
    if (generation != bringGeneration_ || !margin_)
        return;
    const auto id = margin_->openThread();
    if (!id)
        return;
    // Brings the frames up to date before one is read. The open note can still lack a frame, and
    // then this look does not scroll.
    refresh();
    const auto frame = margin_->noteFrames().find(*id);
    if (frame != margin_->noteFrames().end()) {
        const double now = scrolled();
        const double target = bringTarget(frame->second, now, height(), areaTop());
        // The scroll bar holds whole numbers, so a difference of half a unit or less is not worth
        // a move.
        if (std::abs(target - now) > 0.5)
            scrollTo(target);
    }
    if (again)
        QTimer::singleShot(secondLookMs, this, [this, generation] { bringStep(generation, false); });
}

void MarginColumn::jump(bool above) {
    if (!margin_)
        return;
    const auto& off = margin_->offView();
    const auto& ids = above ? off.above : off.below;
    if (ids.empty())
        return;
    // Takes the last id of the notes above and the first of those below.
    const QUuid id = above ? ids.back() : ids.front();
    const auto frame = margin_->noteFrames().find(id);
    if (frame == margin_->noteFrames().end())
        return;
    // The frame's top is in the window, so the scroll offset is added and the area's top taken
    // away to get its place in the notes widget. A top of -100 at offset 400 with the area at 50
    // gives 250, less stackTop so that the note lands below the fading strip.
    scrollTo(std::max(0.0, frame->second.top() + scrolled() - areaTop() - stackTop));
    margin_->bringNote(id);
}

void MarginColumn::resizeEvent(QResizeEvent*) { refresh(); }

void MarginColumn::moveEvent(QMoveEvent*) {
    report();
}

void MarginColumn::showEvent(QShowEvent*) {
    if (margin_)
        margin_->loadIfNeeded();
    // Pills count as visible only while the column itself is, so this is also where they get their
    // places after the column was hidden.
    refresh();
}

bool MarginColumn::eventFilter(QObject* watched, QEvent* event) {
    // A card that grows or shrinks asks its layout again: the stack places it anew. Anchors
    // moved by the layout itself need nothing more.
    if (watched == notes_ && event->type() == QEvent::LayoutRequest &&
        stack_->measureGeneration() != measuredGeneration_)
        scheduleRefresh();
    // The event is only observed and goes on to its usual handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace lumera
