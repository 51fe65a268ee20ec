/*
 * Places the running head, the section reader and the guide ruler on one page, and tells the page
 * selection where the text column lies. The page's own resizes and the session changes that alter
 * geometry go through place(), which ends by reporting the origin and refreshing the guide. Moves
 * of the page or of a widget around it need reportOrigin() alone, while guide and page offset
 * changes go straight to refreshGuide(). The reader must exist before the connections are made,
 * since its page selection is one of the senders.
 */
#include "canvas/SectionPage.h"

#include "canvas/GuideRuler.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionReader.h"
#include "reader/GuideState.h"
#include "reader/PageStyle.h"
#include "reader/ReaderSession.h"
#include "style/Palette.h"
#include "style/Typography.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// How far the ruler reaches left of the reader. place() widens the ruler by it and refreshGuide()
// shifts the line by it, so both must use the same value.
constexpr double rulerLead = 24;

} // namespace

SectionPage::SectionPage(ReaderSession* session, PageSelection* page, QWidget* parent)
    : QWidget(parent), session_(session) {
    setAccessibleName(QStringLiteral("Page"));
    // It paints every pixel with paper: what lies under it is never drawn, and the desk
    // light's drift leaves the page and its text alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleDescription(QStringLiteral("Scroll to read. Space goes down a screen, and on to the next "
                                            "section at the end. Alt Down Arrow goes to the next section."));
    reader_ = new SectionReader(session, page, this);
    ruler_ = new GuideRuler(this);
    if (session) {
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            using F = ReaderSession::Field;
            if (field == F::pageWidth || field == F::paneSize || field == F::overviewEnabled ||
                field == F::plan)
                place();
        });
        connect(&session->guide(), &GuideState::changed, this, [this] { refreshGuide(); });
        connect(reader_->page(), &PageSelection::offsetChanged, this, [this] { refreshGuide(); });
    }
    place();
    watchAncestors();
}

// The walk stops short of the window itself: moving the window leaves the column's place inside it
// unchanged. The page's own moves arrive through moveEvent().
void SectionPage::watchAncestors() {
    // Installing again keeps one filter.
    for (QWidget* above = parentWidget(); above && !above->isWindow(); above = above->parentWidget())
        above->installEventFilter(this);
}

bool SectionPage::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        reportOrigin();
    }
    return QWidget::event(event);
}

bool SectionPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::ParentChange) {
        if (event->type() == QEvent::ParentChange)
            watchAncestors();
        reportOrigin();
    }
    return QWidget::eventFilter(watched, event);
}

void SectionPage::refreshGuide() {
    if (!session_)
        return;
    GuideState& guide = session_->guide();
    const Typography& typography = Typography::shared();
    std::optional<GuideLine> line;
    const std::optional<QRectF> rect = guide.pace() ? guide.lineRect() : std::nullopt;
    // The guide's rect counts x from the text column and y from the top of the page. With the 40
    // pt gutter, x = 0 lands at 40 + 24 = 64 in the ruler, and y = 500 at an offset of 300 lands
    // at 200. With the guide off, the ruler is still updated, with an empty line.
    if (rect)
        line = GuideLine{rect->translated(SectionCanvas::gutter + rulerLead, -reader_->page()->offset()), 0};
    const bool timed = guide.pace() == GuideState::Pace::timed && guide.playing();
    ruler_->update(line, pageLine(typography.readingSize(), typography.wideSpacing()), timed, guide.step(),
                   guide.seconds(guide.line()));
}

void SectionPage::setRunningHead(QWidget* head) {
    if (head_ == head)
        return;
    if (head_)
        head_->hide();
    head_ = head;
    // Qt hides a widget that is given a new parent, so the head stays unseen until place() finds
    // that headShows() holds.
    if (head_)
        head_->setParent(this);
    place();
}

bool SectionPage::headShows() const {
    return session_ && head_ && session_->overviewEnabled() && session_->plan().sections.size() > 1;
}

void SectionPage::place() {
    if (!session_)
        return;
    const double pageWidth = session_->pageWidth();
    // Rounded down to a whole pixel: 1001 wide with a 700 page gives 150, not 150.5. A page wider
    // than the widget gives a negative left and overhangs on both sides.
    const double left = std::floor((width() - pageWidth) / 2);
    double top = topPadding;
    if (head_) {
        head_->setVisible(headShows());
        if (headShows()) {
            const int headHeight = std::max(head_->sizeHint().height(), head_->minimumHeight());
            head_->setGeometry(int(left), int(top), int(pageWidth), headHeight);
            top += headHeight;
        }
    }
    reader_->setGeometry(int(left - SectionCanvas::gutter), int(top),
                         int(pageWidth + SectionCanvas::gutter), int(std::ceil(session_->pageViewport())));
    // The guide's fade reaches a little past the gutter.
    ruler_->setGeometry(reader_->geometry().adjusted(-int(rulerLead), 0, 0, 0));
    ruler_->raise();
    // Must follow the reader's setGeometry(), because the origin is mapped from where the reader
    // now lies.
    reportOrigin();
    refreshGuide();
}

void SectionPage::reportOrigin() {
    QWidget* top = window();
    const QPointF origin = reader_->mapTo(top, QPointF(0, 0));
    PageSelection* page = reader_->page();
    page->setPageOrigin(QPointF(origin.x() + SectionCanvas::gutter, origin.y()));
    if (session_)
        page->setPageWidth(session_->pageWidth());
}

void SectionPage::resizeEvent(QResizeEvent*) { place(); }

void SectionPage::moveEvent(QMoveEvent*) { reportOrigin(); }

void SectionPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(Palette::paper));
}

} // namespace lumera
