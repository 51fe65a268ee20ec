#include "panes/PaneScroll.h"

#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lumera {

namespace {

// Turns the fade at the top of a pane's viewport on or off.
void fadeTopEdge(QWidget* viewport, bool scrolled) {
    WidgetEffect& effect = WidgetEffect::of(viewport);
    if (effect.masked() == scrolled)
        return;
    if (!scrolled) {
        effect.setMask(std::nullopt);
        return;
    }
    // What scrolls up under the pane's top edge fades out instead of being cut.
    QLinearGradient edge(0, 0, 0, topFade);
    edge.setColorAt(0, Qt::transparent);
    edge.setColorAt(0.5, QColor(0, 0, 0, 56));
    edge.setColorAt(1, Qt::black);
    effect.setMask(QBrush(edge));
}

} // namespace

QScrollArea* paneScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    // Nothing fills it, so the desk shows through without a style sheet: one here styles every
    // widget inside through the sheet's rules, and a long document's overview of hundreds of
    // rows held megabytes of them.
    scroll->viewport()->setAutoFillBackground(false);
    // The desk shows through: a scroll must repaint the whole view, not move old pixels.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, scroll->viewport(),
                     [viewport = scroll->viewport()](int value) {
                         fadeTopEdge(viewport, value > 0);
                         viewport->update();
                     });
    return scroll;
}

QVBoxLayout* topColumn(QWidget* owner, double width, int top, QWidget*& column) {
    auto* outer = new QHBoxLayout(owner);
    outer->setContentsMargins(0, top, 0, 0);
    column = new QWidget(owner);
    column->setFixedWidth(std::max(1, int(width)));
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignTop);
    outer->addStretch(1);
    auto* list = new QVBoxLayout(column);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    return list;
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
