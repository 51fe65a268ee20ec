/*
 * Lays out the stage above the controls in one centred column, again on each resize and each
 * change of the page width. The two children follow the session by themselves; this widget only
 * places them.
 */
#include "aids/SpeedReadView.h"

#include "aids/SpeedReadChrome.h"
#include "aids/SpeedReadStage.h"

#include <algorithm>

namespace lumera {

SpeedReadView::SpeedReadView(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("SpeedReadView"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    stage_ = new SpeedReadStage(session, this);
    chrome_ = new SpeedReadChrome(session, this);
    // A new page width does not resize this widget, so no resize event would bring the layout up
    // to date.
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        if (field == ReaderSession::Field::pageWidth)
            place();
    });
    place();
}

void SpeedReadView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Both take the page's width, centred in the column.
void SpeedReadView::place() {
    // Without a session or a positive page width the column takes the full width. A page of 700 in
    // a view 1000 wide gives a column of 700 starting at 150.
    const double page = session_ && session_->pageWidth() > 0 ? session_->pageWidth() : width();
    const int w = int(std::min<double>(width(), page));
    const int left = (width() - w) / 2;
    const int chrome = chrome_->sizeHint().height();
    chrome_->setGeometry(left, height() - chrome, w, chrome);
    // The controls keep their natural height at the bottom edge; in a view lower than that the
    // stage shrinks to nothing rather than to a negative height.
    stage_->setGeometry(left, 0, w, std::max(0, height() - chrome));
}

} // namespace lumera
