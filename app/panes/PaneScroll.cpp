#include "panes/PaneScroll.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace lumera {

QScrollArea* paneScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The desk shows through: a scroll must repaint the whole view, not move old pixels.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, scroll->viewport(),
                     [viewport = scroll->viewport()] { viewport->update(); });
    return scroll;
}

void setPaneColumn(QScrollArea* scroll, QWidget* column, double width) {
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    column->setFixedWidth(std::max(1, int(width)));
    row->addWidget(column);
    row->addStretch(1);
    // Wrapped texts take the lines they need at the column's width.
    if (auto* layout = column->layout(); layout && layout->hasHeightForWidth())
        column->setMinimumHeight(layout->totalHeightForWidth(column->width()));
    const int keep = scroll->verticalScrollBar()->value();
    delete scroll->takeWidget();
    scroll->setWidget(holder);
    holder->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setValue(keep);
}

} // namespace lumera
