/*
 * Builds a fixed-size popover of five rows and turns a click, a chosen row or a typed letter into
 * one call on the margin model. All three ways meet in the row's run, whose action is runLater
 * with the row's index, so the order in which the constructor adds the rows decides which
 * operation runs. The popover works the rows through the callbacks given to setKeyRows, and the
 * divider is painted into a gap the layout leaves for it.
 */
#include "margin/MarginMenu.h"

#include "margin/MarginMenuRow.h"
#include "margin/MarginModel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

MarginMenu::MarginMenu(MarginModel& margin, QWidget* parent)
    : MarginPopover(Look::card, parent), margin(margin) {
    setFixedSize(int(menuWidth), int(menuHeight));
    setAccessibleName(QStringLiteral("Selection"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    column->setSpacing(0);
    const auto add = [&](const char* title, const char* key, Palette::Member color) {
        // Taken before the push, so it is the row's own position: Explain gets 0 and Highlight 4,
        // the numbers runLater switches on.
        const int index = int(rows_.size());
        auto* row = new MarginMenuRow(
            QString::fromUtf8(title), QString::fromUtf8(key), color,
            [this, index] { runLater(index); }, this);
        rows_.push_back(row);
        column->addWidget(row);
    };
    add("Explain", "E", Palette::ink);
    add("Ask", "Q", Palette::ink);
    add("Visualize", "V", Palette::ink);
    add("Change", "W", Palette::ink);
    column->addSpacing(int(1 + 2 * dividerSpace));
    add("Highlight", "H", Palette::point);
    setKeyRows({int(rows_.size()),
                [this](int index, bool current) {
                    rows_[size_t(index)]->setCurrent(current);
                    // The keyboard focus is on the menu itself, so a screen reader learns of the
                    // chosen row through this explicit event.
                    if (current && hasFocus()) {
                        QAccessibleEvent focus(rows_[size_t(index)], QAccessible::Focus);
                        QAccessible::updateAccessibility(&focus);
                    }
                },
                [this](int index) { rows_[size_t(index)]->run(); }, escapeLater(margin)});
}

QSize MarginMenu::sizeHint() const {
    return {int(menuWidth), int(menuHeight)};
}

// The operation runs once this event is over: it changes the focus, and the overlay may
// then take the menu away.
void MarginMenu::runLater(int index) {
    QPointer<MarginModel> model(&margin);
    // With the model as the timer's context, the call still runs if the menu is deleted first and
    // is dropped if the model is.
    QTimer::singleShot(0, &margin, [model, index] {
        if (!model) return;
        switch (index) {
        case 0:
            model->explain();
            break;
        case 1:
            model->ask();
            break;
        case 2:
            model->draw();
            break;
        case 3:
            model->change();
            break;
        default:
            model->highlight();
            break;
        }
    });
}

// A row's own letter runs it at once, as it does on the page.
void MarginMenu::keyPressEvent(QKeyEvent* event) {
    // Shift and the keypad flag are let through; with Ctrl or Alt held the key goes on to the
    // popover instead.
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const QString typed = event->text().toUpper();
    if (plain && !typed.isEmpty())
        for (MarginMenuRow* row : rows_)
            if (row->key() == typed) {
                row->run();
                return;
            }
    MarginPopover::keyPressEvent(event);
}

void MarginMenu::paintEvent(QPaintEvent* event) {
    MarginPopover::paintEvent(event);
    QPainter painter(this);
    // 4 + 4 * 31 + 4 = 132, so the line takes 132 to 133 and Highlight starts 4 points below it,
    // at 137.
    const double y = padding + 4 * MarginMenuRow::rowHeight + dividerSpace;
    painter.fillRect(QRectF(padding + 8, y, menuWidth - 2 * padding - 16, 1),
                     Palette::color(Palette::hairline));
}

} // namespace lumera
