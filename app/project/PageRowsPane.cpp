/*
 * Builds the scrolling column that holds the choice bar over the rows, and ends the choice when
 * the empty space around them is pressed. A page widget fills the viewport, the column is centred
 * in it, and the bar's slot and the rows are stacked in the column. Presses come in two ways,
 * through the event filter on page and column and through the list's own signal, and both set an
 * empty choice.
 */
#include "project/PageRowsPane.h"

#include "project/PageChoiceBar.h"
#include "project/PageRowDelegate.h"
#include "project/PageRowsView.h"
#include "project/ProjectPageHost.h"

#include <QEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr int topInset = 48;
constexpr int sideInset = 32;
constexpr int bottomInset = 48;

} // namespace

PageRowsPane::PageRowsPane(ProjectPageHost& host, QWidget* parent)
    : QScrollArea(parent), host(host), columnWidget(new QWidget),
      choiceBar(new PageChoiceBar(host, columnWidget)), rowsView(new PageRowsView(host, columnWidget)) {
    setObjectName(QStringLiteral("PageRowsPane"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    columnWidget->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(columnWidget);
    // The rows' fill reaches past the column by their own inner padding.
    stack->setContentsMargins(sideInset - PageRowDelegate::sidePadding, topInset,
                              sideInset - PageRowDelegate::sidePadding, bottomInset);
    stack->setSpacing(slotGap);
    // The bar's slot keeps its height while nothing is chosen, so the rows never jump.
    auto* slot = new QWidget(columnWidget);
    slot->setFixedHeight(PageChoiceBar::height);
    auto* slotLine = new QVBoxLayout(slot);
    // The rows start further out by their padding; the same padding here brings the bar back in
    // line with the column's inset.
    slotLine->setContentsMargins(PageRowDelegate::sidePadding, 0, PageRowDelegate::sidePadding, 0);
    choiceBar->setParent(slot);
    slotLine->addWidget(choiceBar);
    stack->addWidget(slot);
    stack->addWidget(rowsView);
    stack->addStretch(1);
    // The column keeps to the measure, centred in a wider pane.
    auto* page = new QWidget;
    page->setAttribute(Qt::WA_TranslucentBackground);
    auto* centred = new QHBoxLayout(page);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(0);
    // At most 780 + 2 * 32 = 844 pixels, since the insets come on top of the measure. Only the
    // column has a stretch, so it takes the width first and the spacers share what is left beyond
    // that.
    columnWidget->setMaximumWidth(widest + 2 * sideInset);
    centred->addWidget(columnWidget, 1);
    centred->addStretch(0);
    page->installEventFilter(this);
    setWidget(page);
    // The signal reports later changes only, so the first state is set by hand.
    choiceBar->setVisible(choiceBar->wanted());
    connect(choiceBar, &PageChoiceBar::wantedChanged, choiceBar, &QWidget::setVisible);
    columnWidget->installEventFilter(this);
    connect(rowsView->list(), &PageRowList::backgroundClicked, this,
            [this] { this->host.setPageChoice(PageChoice()); });
}

bool PageRowsPane::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == columnWidget || watched == widget()) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        host.setPageChoice(PageChoice());
    // The press is not consumed, and the base class must see the events too: it follows its
    // widget's resizing through this same filter.
    return QScrollArea::eventFilter(watched, event);
}


} // namespace lumera
