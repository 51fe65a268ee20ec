/*
 * Builds one widget for the screen the session is on and swaps it when the session moves to
 * another screen. Changes of the session arrive through follow, which either calls showScreen to
 * build anew or only renews the foot and the geometry. The pane reports back as well: followDesk
 * hands the session its measure and resizeEvent the room left for a page. The screens and the foot
 * are children of the pane, while the session is held weakly and checked before use.
 */
#include "panes/HubReader.h"

#include "canvas/HubSectionPage.h"
#include "panes/HubBookOverview.h"
#include "panes/HubEnd.h"
#include "panes/HubOverview.h"
#include "panes/HubPreviously.h"
#include "panes/HubRunningHead.h"
#include "panes/OutlineLabels.h"
#include "panes/ReadingPanesHost.h"
#include "panes/TimeLeft.h"
#include "style/Labels.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <cmath>

namespace lumera {

namespace {
constexpr double footHeight = 56;

// The screen's entrance: it clears in after the old one has gone.
void enter(QWidget* view) {
    // The effect starts at 0, so the view stays unseen through the delay. The view owns the
    // effect, and dropping it at the end deletes it and spares later painting the detour.
    Animation clearing;
    clearing.curve = MotionCurve{0.22, {0.2, 0.8}, {0.2, 1.0}};
    clearing.delay = 0.08;
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(0);
    view->setGraphicsEffect(effect);
    QPointer<QWidget> target(view);
    Motion::play(
        view, clearing,
        [target, effect](double progress) {
            if (!target)
                return;
            effect->setOpacity(progress);
            if (progress >= 1)
                target->setGraphicsEffect(nullptr);
        },
        true);
}
} // namespace


// The foot and its labels come before the connection because follow writes to them. followDesk
// runs ahead of showScreen so that the first screen is built with the desk's measure; place
// tolerates that no screen exists yet.
HubReader::HubReader(ReaderSession& session, ReadingPanesHost* host, QWidget* parent)
    : QWidget(parent), session_(&session), host_(host) {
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
    row->addWidget(footSection_);
    row->addStretch(1);
    row->addWidget(footTime_);
    connect(&session, &ReaderSession::changed, this, &HubReader::follow);
    followDesk();
    showScreen();
}

bool HubReader::footShows() const {
    return session_ && session_->style() == ReaderSession::Style::dizera &&
           session_->screen() == ReaderSession::Screen::page;
}

// Indices count from zero, so index 1 of 7 sections reads "Section 2 / 7". A position outside any
// section counts as the first.
QString HubReader::sectionText(const ReaderSession& session) {
    const auto* section = session.sectionAtPosition();
    const int number = section ? section->index + 1 : 1;
    return QStringLiteral("Section ") + QString::number(number) + QStringLiteral(" / ") +
           QString::number(session.plan().sections.size());
}

// Rounds to the nearest minute: 210 seconds are 3.5 minutes and count as 4, 20 seconds count as 0.
QString HubReader::timeLeftText(ReaderSession& session) {
    const double minutes = secondsLeftInDocument(session) / 60.0;
    return minutesLabel(int(std::lround(minutes))) + QStringLiteral(" left");
}

// A measure of zero or less is not passed on, and the session keeps the one it has.
void HubReader::followDesk() {
    if (!session_ || !host_)
        return;
    const double measure = host_->readingDesk().measure;
    if (measure > 0)
        session_->setMeasure(measure);
}

void HubReader::follow(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    switch (field) {
    case Field::phase:
    case Field::style:
    case Field::showsOverview:
    case Field::showsPreviously:
        // These fields can change without changing the screen; comparing with shown_ keeps the
        // present widget and its state in that case.
        if (session_ && session_->screen() != shown_)
            showScreen();
        refreshFoot();
        break;
    case Field::position:
    case Field::plan:
    case Field::pageWidth:
    case Field::shownTokens:
        refreshFoot();
        place();
        break;
    default: break;
    }
}

// Needs a live session, which showScreen has checked. The speed screen leaves the switch and gets
// the empty stage below it.
QWidget* HubReader::makeScreen(ReaderSession::Screen screen) {
    ReaderSession& session = *session_;
    switch (screen) {
    case ReaderSession::Screen::takeaways: return new HubTakeaways(session, this);
    case ReaderSession::Screen::finished: return new HubFinished(session, host_, this);
    case ReaderSession::Screen::previously: return new HubPreviously(session, this);
    case ReaderSession::Screen::overview:
        if (session.outline())
            return new HubBookOverview(session, *session.outline(), host_, this);
        return new HubOverview(session, host_, this);
    case ReaderSession::Screen::speed: break;
    case ReaderSession::Screen::page: {
        auto* page = new HubSectionPage(&session, nullptr, this);
        page->setRunningHead(new HubRunningHead(session, page));
        return page;
    }
    }
    // The speed-read stage is drawn by the reading aids; the column keeps its room.
    auto* stage = new QWidget(this);
    stage->setObjectName(QStringLiteral("HubSpeedStage"));
    stage->setAttribute(Qt::WA_TranslucentBackground);
    return stage;
}

void HubReader::showScreen() {
    if (!session_)
        return;
    const auto screen = session_->screen();
    QWidget* old = screen_;
    // Set before the new screen is built, so a change reported during the building finds the
    // screen already current and does not start a second swap.
    shown_ = screen;
    screen_ = makeScreen(screen);
    // Deletion waits for the event loop, since the swap may have been started from a handler of
    // the old screen itself.
    if (old)
        old->deleteLater();
    const bool transition = screen == ReaderSession::Screen::page ||
                            screen == ReaderSession::Screen::overview ||
                            screen == ReaderSession::Screen::previously;
    if (transition && !first_)
        enter(screen_);
    first_ = false;
    screen_->show();
    // A new child lies above its older siblings and would cover the foot.
    foot_->raise();
    refreshFoot();
    place();
}

void HubReader::refreshFoot() {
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

// The foot's height is taken off the stage. In a pane of 1000 by 800 with a page width of 680, the
// screen gets 744 rows and the foot sits at x 160, y 744. The added 1 is needed because
// QRect::bottom() names the last row inside the rectangle, here 743.
void HubReader::place() {
    const int foot = footShows() ? int(footHeight) : 0;
    const QRect stage(0, 0, width(), std::max(0, height() - foot));
    if (screen_)
        screen_->setGeometry(stage);
    if (session_ && footShows()) {
        const int pageWidth = int(std::min<double>(width(), session_->pageWidth()));
        foot_->setGeometry((width() - pageWidth) / 2, stage.bottom() + 1, pageWidth, foot);
    }
}

void HubReader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The session must be told the same height that place gives the screen, and before place reads
    // the page width back from it.
    if (session_) {
        const int foot = footShows() ? int(footHeight) : 0;
        session_->setPaneSize(QSizeF(width(), std::max(0, height() - foot)));
    }
    place();
}

} // namespace lumera
