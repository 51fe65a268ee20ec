/*
 * Keeps one child widget in step with the screen the session is on, with the page foot below it
 * and the aids' rail beside it. Session changes arrive in `follow`, which has `showScreen` swap
 * the widget when the screen differs and otherwise refreshes the foot, the geometry or the aids.
 * Sizes run the other way: `resizeEvent` tells the session how much room the page has, and the
 * desk's measure is passed on to it too. The refresh methods compare what is wanted with what is
 * there, so they can be called repeatedly.
 */
#include "panes/ReadingColumn.h"

#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "panes/BookOverview.h"
#include "panes/DocumentOverview.h"
#include "panes/EndScreens.h"
#include "panes/OutlineLabels.h"
#include "panes/PreviouslyRecap.h"
#include "panes/ReaderAidsViews.h"
#include "panes/ReadingPanesHost.h"
#include "panes/RunningHead.h"
#include "panes/TimeLeft.h"
#include "reader/GuideState.h"
#include "style/Labels.h"
#include "style/LeavingPicture.h"
#include "style/OpacityTransition.h"
#include "style/WidgetEffect.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {
// Both `place` and `resizeEvent` take this off the column's height; they must agree, or the
// session would lay the page out for a height it does not get.
constexpr double footHeight = 56;

// The screen's entrance: it clears in after the old one has gone. Its delay runs from the
// change of screen: the time spent making the screen and the picture of the old one is
// part of it, not added to it.
void enter(QWidget* view, double spentSeconds) {
    Animation clearing;
    clearing.curve = MotionCurve{0.22, {0.2, 0.8}, {0.2, 1.0}};
    // With 0.03 s spent the view waits another 0.05 s; from 0.08 s on it starts at once, since a
    // delay may not go below zero.
    clearing.delay = std::max(0.0, 0.08 - spentSeconds);
    WidgetEffect::of(view).enter(ReadingColumn::screenEntrance, clearing);
}
} // namespace

ReadingColumn::ReadingColumn(ReaderSession& session, ReadingPanesHost* host, QWidget* parent,
                     ReaderMargin margin)
    : QWidget(parent), session_(&session), host_(host), margin_(margin) {
    setObjectName(QStringLiteral("HubReader"));
    setAttribute(Qt::WA_TranslucentBackground);
    foot_ = new QWidget(this);
    foot_->setObjectName(QStringLiteral("HubPageFoot"));
    auto* row = new QHBoxLayout(foot_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    footSection_ = new StyledLabel(&TextStyle::caps, Palette::secondary, foot_);
    footSection_->setElide(Qt::ElideNone);
    footTime_ = new StyledLabel(&TextStyle::caps, Palette::secondary, foot_);
    footTime_->setElide(Qt::ElideNone);
    // The slot has a layout of its own, so the aid in it can be swapped without disturbing the
    // order of the foot's row.
    footSlot_ = new QWidget(foot_);
    auto* slot = new QHBoxLayout(footSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    row->addWidget(footSection_);
    row->addStretch(1);
    row->addWidget(footSlot_);
    row->addStretch(1);
    row->addWidget(footTime_);
    connect(&session, &ReaderSession::changed, this, &ReadingColumn::follow);
    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::pace)
            refreshAids();
    });
    // The foot must exist by now, because `showScreen` raises it. The measure goes to the session
    // first, so the first screen is made with it already set.
    followDesk();
    showScreen();
}

bool ReadingColumn::footShows() const {
    return session_ && session_->style() == ReaderSession::Style::dizera &&
           session_->screen() == ReaderSession::Screen::page;
}

// A position outside every section reads as section 1.
QString ReadingColumn::sectionText(const ReaderSession& session) {
    const auto* section = session.sectionAtPosition();
    const int number = section ? section->index + 1 : 1;
    return QStringLiteral("Section ") + QString::number(number) + QStringLiteral(" / ") +
           QString::number(session.plan().sections.size());
}

// Rounds to the nearest minute, halves upward: 200 seconds count as 3 minutes and 210 as 4.
QString ReadingColumn::timeLeftText(ReaderSession& session) {
    const double minutes = secondsLeftInDocument(session) / 60.0;
    return minutesLabel(int(std::lround(minutes))) + QStringLiteral(" left");
}

void ReadingColumn::setAids(const ReaderAidsViews* aids) {
    if (aids_ == aids)
        return;
    // The new maker is stored first, since `showScreen` asks it for a stage. The old maker's views
    // are deleted at once, which also clears their guarded pointers; the kind has to be reset by
    // hand, or `refreshAids` could see no change and leave the slot empty. The column does not own
    // the maker.
    aids_ = aids;
    delete rail_;
    delete footAid_;
    footAidKind_ = FootAid::none;
    // A stage made before the aids came is an empty room: make the screen again.
    if (session_ && shown_ == ReaderSession::Screen::speed)
        showScreen();
    refreshAids();
}

// The page is centred, so half the spare width lies on each side: a pane of 900 with a page of 700
// leaves 100, enough for a rail of 56. A page wider than the pane gives a negative room.
double ReadingColumn::railRoom(const ReaderSession& session) {
    return (session.paneSize().width() - session.pageWidth()) * 0.5;
}

bool ReadingColumn::railShows(ReaderSession& session, bool foldsPanes) {
    return session.screen() == ReaderSession::Screen::page && !foldsPanes && railRoom(session) >= railWidth;
}

// The button stands in for a rail that does not fit, and it wins over the pace controls: a pane of
// 800 with a page of 700 leaves 50, so the button shows even while a pace is set. With the panes
// folded there is neither rail nor button.
ReadingColumn::FootAid ReadingColumn::footAid(ReaderSession& session, bool foldsPanes) {
    if (!foldsPanes && railRoom(session) < railWidth)
        return FootAid::aidsButton;
    return session.guide().pace() ? FootAid::paceControls : FootAid::none;
}

bool ReadingColumn::foldsPanes() const { return host_ && host_->foldsPanes(); }

void ReadingColumn::refreshAids() {
    if (!session_)
        return;
    const bool wantsRail = aids_ && railShows(*session_, foldsPanes());
    // The rail and the pace controls come and go by fading; the aids button just appears.
    if (wantsRail && !rail_) {
        rail_ = aids_->rail(*session_, false, this);
        rail_->show();
        OpacityTransition::in(rail_);
    } else if (!wantsRail && rail_) {
        // The pointer is dropped as the fade begins, so a call during the fade can make a new rail
        // instead of keeping the one that is going.
        OpacityTransition::out(rail_);
        rail_ = nullptr;
    }
    if (rail_) {
        rail_->adjustSize();
        rail_->setGeometry(0, railTop, int(railWidth), rail_->sizeHint().height());
        // A screen made later is stacked above its older siblings, so the rail is raised again on
        // each pass.
        rail_->raise();
    }
    const FootAid wanted = aids_ && footShows() ? footAid(*session_, foldsPanes()) : FootAid::none;
    // Acting on a change of kind alone keeps the controls alive while the position moves, which
    // calls this method often.
    if (wanted != footAidKind_) {
        if (footAidKind_ == FootAid::paceControls)
            OpacityTransition::out(footAid_);
        else
            delete footAid_;
        footAid_ = nullptr;
        footAidKind_ = wanted;
        if (wanted == FootAid::aidsButton)
            footAid_ = aids_->aidsButton(*session_, footSlot_);
        else if (wanted == FootAid::paceControls)
            footAid_ = aids_->paceControls(*session_, footSlot_);
        // A maker may return null. The kind is recorded all the same, so it is not asked again
        // until the kind or the maker changes.
        if (footAid_) {
            footSlot_->layout()->addWidget(footAid_);
            footAid_->show();
            if (wanted == FootAid::paceControls)
                OpacityTransition::in(footAid_);
        }
    }
}

void ReadingColumn::followDesk() {
    refreshAids();
    if (!session_ || !host_)
        return;
    const double measure = host_->readingDesk().measure;
    // A measure of zero or less leaves the session's own in place.
    if (measure > 0)
        session_->setMeasure(measure);
}

void ReadingColumn::follow(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    switch (field) {
    case Field::phase:
    case Field::style:
    case Field::showsOverview:
    case Field::showsPreviously:
        if (session_ && session_->screen() != shown_)
            showScreen();
        refreshFoot();
        refreshAids();
        break;
    case Field::paneSize:
        // `resizeEvent` reports this size and then places the screen itself; what remains is
        // whether the rail still fits.
        refreshAids();
        break;
    case Field::position:
    case Field::plan:
    case Field::pageWidth:
    case Field::shownTokens:
        refreshFoot();
        place();
        refreshAids();
        break;
    default: break;
    }
}

void ReadingColumn::setGutterShown(bool shown) {
    gutterShown_ = shown;
    // The cast gives null for any other screen; the stored flag then reaches the next page through
    // `makeScreen`.
    if (auto* page = qobject_cast<SectionPage*>(screen_))
        page->reader()->canvas()->setGutterShown(shown);
}

QWidget* ReadingColumn::makeScreen(ReaderSession::Screen screen) {
    ReaderSession& session = *session_;
    switch (screen) {
    case ReaderSession::Screen::takeaways: return new TakeawaysScreen(session, this);
    case ReaderSession::Screen::finished: return new FinishedCard(session, host_, this);
    case ReaderSession::Screen::previously: return new PreviouslyRecap(session, this);
    case ReaderSession::Screen::overview:
        if (session.outline())
            return new BookOverview(session, *session.outline(), host_, this);
        return new DocumentOverview(session, host_, this);
    case ReaderSession::Screen::speed:
        // Leaves the switch for the stage below, so this method returns a widget for the speed
        // screen too.
        break;
    case ReaderSession::Screen::page: {
        auto* page = new SectionPage(&session, margin_.page, this);
        page->setRunningHead(new RunningHead(session, page));
        SectionCanvas* canvas = page->reader()->canvas();
        canvas->setGutterShown(gutterShown_);
        canvas->setMargin(margin_.canvas);
        canvas->setPageMargin(margin_.cards);
        return page;
    }
    }
    // The speed-read stage is drawn by the reading aids; without it the column keeps its room.
    if (aids_)
        if (QWidget* stage = aids_->speedStage(session, this))
            return stage;
    auto* stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("HubSpeedStage"));
    stage->setAttribute(Qt::WA_TranslucentBackground);
    return stage;
}

void ReadingColumn::showScreen() {
    if (!session_)
        return;
    QElapsedTimer changing;
    // Started before anything is made, so that `enter` can subtract the work from its delay.
    changing.start();
    const auto screen = session_->screen();
    QWidget* old = screen_;
    const auto was = shown_;
    // Set before the screen is made: a session change raised meanwhile is then compared with the
    // new screen and does not start the same swap again.
    shown_ = screen;
    screen_ = makeScreen(screen);
    // Other screens, such as the takeaways or the speed stage, come and go without a transition.
    const auto moves = [](ReaderSession::Screen shown) {
        return shown == ReaderSession::Screen::page || shown == ReaderSession::Screen::overview ||
               shown == ReaderSession::Screen::previously;
    };
    const bool transition = moves(screen);
    // The old screen leaves before the entrance starts, so the time its picture takes is counted
    // in.
    if (old)
        leave(old, moves(was));
    if (transition && !first_)
        enter(screen_, double(changing.nsecsElapsed()) / 1e9);
    first_ = false;
    // A child added to a visible parent stays hidden until shown, and it lies on top, so the foot
    // is raised above it.
    screen_->show();
    foot_->raise();
    refreshFoot();
    place();
    refreshAids();
}

// A leaving screen fades out quickly, gone before the next one starts to clear. The fade
// works on a picture of it: its own parts may be running effects of their own, and Qt draws
// no graphics effect inside another.
void ReadingColumn::leave(QWidget* old, bool fades) {
    if (fades) {
        Animation going;
        going.curve = MotionCurve{0.12, {0.4, 0}, {1, 1}};
        if (auto* picture = LeavingPicture::fadeOut(*old, going)) picture->stackUnder(screen_);
    }
    old->hide();
    // A click inside the old screen, such as the recap's button, can lead here; deleting it
    // directly would destroy the sender during its own signal.
    old->deleteLater();
}

void ReadingColumn::refreshFoot() {
    if (!session_)
        return;
    foot_->setVisible(footShows());
    if (!footShows())
        return;
    footSection_->setText(sectionText(*session_));
    const auto* section = session_->sectionAtPosition();
    const int number = section ? section->index + 1 : 1;
    footSection_->setAccessibleName(QStringLiteral("Section ") + QString::number(number) +
                                    QStringLiteral(" of ") +
                                    QString::number(session_->plan().sections.size()));
    footTime_->setText(timeLeftText(*session_));
}

void ReadingColumn::place() {
    const int foot = footShows() ? int(footHeight) : 0;
    const QRect stage(0, 0, width(), std::max(0, height() - foot));
    if (screen_)
        screen_->setGeometry(stage);
    if (session_ && footShows()) {
        const int pageWidth = int(std::min<double>(width(), session_->pageWidth()));
        // `bottom()` is the last row inside the stage, hence the + 1: at a height of 600 the stage
        // covers 0 to 543 and the foot starts at 544.
        foot_->setGeometry((width() - pageWidth) / 2, stage.bottom() + 1, pageWidth, foot);
    }
}

void ReadingColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (session_) {
        const int foot = footShows() ? int(footHeight) : 0;
        session_->setPaneSize(QSizeF(width(), std::max(0, height() - foot)));
    }
    // Placed last, because the foot's width depends on the session's page width.
    place();
}

} // namespace lumera
