/*
 * Shows the kept highlights as a scrolling list and runs the question that asks before one is
 * forgotten. The model holds the rows and the highlight being asked about, the delegate paints
 * rows and reports clicks, and the page passes the outcome to the host. The question is not part
 * of the list, so its place is worked out again from its row on scrolling, resizing and relayout.
 */
#include "detail/HighlightsPage.h"

#include "detail/DocumentDetailColumn.h"
#include "detail/DocumentDetailHost.h"
#include "detail/HighlightsPageDelegate.h"
#include "detail/HighlightsPageModel.h"
#include "style/FloatingStrip.h"
#include "style/Typography.h"

#include <QEvent>
#include <QListView>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

HighlightsPage::HighlightsPage(DocumentDetailHost& host, QWidget* parent)
    : QWidget(parent), host(host) {
    setObjectName(QStringLiteral("HighlightsPage"));
    setAttribute(Qt::WA_TranslucentBackground);
    rows = new HighlightsModel(this);
    drawer = new HighlightsDelegate(this);
    view = new QListView(this);
    view->setObjectName(QStringLiteral("HighlightsList"));
    view->setAccessibleName(QStringLiteral("Highlights"));
    view->setFrameShape(QFrame::NoFrame);
    view->setAttribute(Qt::WA_TranslucentBackground);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // No editor opens, yet the view still hands mouse events to the delegate's editorEvent(),
    // which is where clicks are read.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setResizeMode(QListView::Adjust);
    // The first screen lists at once; the rest are measured as the loop turns.
    view->setLayoutMode(QListView::Batched);
    // With 50 rows the layout runs in passes of 20, 20 and 10, so rows further down may have no
    // final place after the first pass.
    view->setBatchSize(20);
    // Without tracking, moves arrive only while a button is held, and the cursor set in
    // eventFilter() would not follow a plain hover.
    view->setMouseTracking(true);
    view->setModel(rows);
    view->setItemDelegate(drawer);
    view->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    connect(drawer, &HighlightsDelegate::openAsked, this, [this](const QModelIndex& index) {
        if (const Highlight* kept = rows->highlight(index)) this->host.openHighlight(*kept);
    });
    connect(drawer, &HighlightsDelegate::forgetAsked, this, [this](const QModelIndex& index) {
        if (const Highlight* kept = rows->highlight(index)) askForget(kept->id);
    });
    question = HighlightsDelegate::makeQuestion(this);
    question->hide();
    // The buttons are found by the object names that makeQuestion() gives them, so a name changed
    // there must change here too.
    connect(question->findChild<ReaderButton*>(QStringLiteral("ForgetConfirm")), &ReaderButton::clicked, this,
            &HighlightsPage::confirmForget);
    connect(question->findChild<ReaderButton*>(QStringLiteral("ForgetCancel")), &ReaderButton::clicked, this,
            &HighlightsPage::cancelForget);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &HighlightsPage::placeQuestion);
    // Both rows change height: the one left gives up the room for the question and the one reached
    // gains it. Either index is invalid when no question was open before or none is open after.
    connect(rows, &HighlightsModel::confirmationMoved, this, [this](const QModelIndex& from, const QModelIndex& to) {
        for (const QModelIndex& changed : {from, to})
            if (changed.isValid()) emit drawer->sizeHintChanged(changed);
        moveQuestion();
    });
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, drawer, &HighlightsDelegate::forgetHeights);
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { moveQuestion(); });
    // restyle() has to come first. It empties the cached heights, which setColumn() would keep if
    // the width and measure are unchanged, and fitColumn() then lays out with the new fonts.
    connect(&Typography::shared(), &Typography::changed, this, [this] {
        drawer->restyle();
        fitColumn();
    });
    host.onDetailChange(this, [this] { follow(); });
    follow();
}

void HighlightsPage::follow() {
    rows->setHighlights(host.highlights());
    fitColumn();
}

void HighlightsPage::fitColumn() {
    const double measure = DetailColumn::measure(host.pageMeasure(), Typography::shared().readingSize());
    drawer->setColumn(view->viewport()->width(), measure);
    // Until the page shows, its width is not yet the one it will have: nothing is measured.
    if (view->isVisible()) view->doItemsLayout();
}

void HighlightsPage::askForget(const QUuid& highlight) { rows->setForgetting(highlight); }

void HighlightsPage::confirmForget() {
    // The id is copied before the question is cleared, since clearing it empties the model's
    // answer. With no question open, nothing reaches the host.
    const auto going = rows->forgetting();
    rows->setForgetting(std::nullopt);
    // The row stays until the host's list comes back without it.
    if (going) host.forgetHighlight(*going);
}

void HighlightsPage::cancelForget() { rows->setForgetting(std::nullopt); }

void HighlightsPage::moveQuestion() {
    // The layout comes first, because the row's rectangle is stale until its new height is
    // counted.
    view->doItemsLayout();
    placeQuestion();
    // The rows below are laid out again after this turn of the loop.
    QTimer::singleShot(0, this, &HighlightsPage::placeQuestion);
}

void HighlightsPage::placeQuestion() {
    const auto asking = rows->forgetting();
    // A highlight that has left the list gives an invalid index, which hides the question just as
    // having none does.
    const QModelIndex row = asking ? rows->indexOf(*asking) : QModelIndex();
    if (!row.isValid()) {
        question->hide();
        return;
    }
    const QRect place = drawer->questionPlace(view->visualRect(row), row);
    // The row's rectangle is in viewport coordinates, but the question is a child of the page, so
    // its corner is mapped across.
    question->setGeometry(QRect(view->viewport()->mapTo(this, place.topLeft()), place.size()));
    question->show();
    question->raise();
}

bool HighlightsPage::eventFilter(QObject* watched, QEvent* event) {
    // The column follows the viewport, which the layout sizes after the page.
    if (watched == view->viewport() && event->type() == QEvent::Resize) {
        fitColumn();
        placeQuestion();
    }
    // The hand shows over rows that open.
    if (watched == view->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = view->viewport()->mapFromGlobal(QCursor::pos());
        const QModelIndex index = view->indexAt(at);
        const bool opens = rows->highlight(index) && index.data(HighlightsModel::OpenableRole).toBool();
        // The same rectangle serves painting and clicks, so the hand shows exactly where the
        // button answers.
        const bool forget = rows->highlight(index) && drawer->forgetButton(view->visualRect(index)).contains(at);
        view->viewport()->setCursor(opens || forget ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumera
