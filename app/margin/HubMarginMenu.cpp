/*
 * Builds a fixed-size menu of five rows and lets the keyboard drive it while the menu itself holds
 * the focus. Arrow keys move a current row, Return, Enter or Space run it, and a row's own letter
 * runs that row directly. Rows report back by index, and runLater() turns the index into a call on
 * the margin model, so the order of the add() calls and the cases there must agree.
 */
#include "margin/HubMarginMenu.h"

#include "margin/HubMarginMenuRow.h"
#include "margin/MarginModel.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

HubMarginMenu::HubMarginMenu(MarginModel& margin, QWidget* parent)
    : MarginPopover(Look::card, parent), margin(margin) {
    setFixedSize(int(menuWidth), int(menuHeight));
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(QStringLiteral("Selection"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    column->setSpacing(0);
    const auto add = [&](const char* title, const char* key, Palette::Member color) {
        const int index = int(rows_.size());
        auto* row = new HubMarginMenuRow(QString::fromUtf8(title), QString::fromUtf8(key), color,
                                         [this, index] { runLater(index); }, this);
        rows_.push_back(row);
        column->addWidget(row);
    };
    add("Explain", "E", Palette::ink);
    add("Ask", "Q", Palette::ink);
    add("Visualize", "V", Palette::ink);
    add("Change", "W", Palette::ink);
    // Leaves room for the hairline paintEvent() draws: one unit for the line and dividerSpace on
    // each side.
    column->addSpacing(int(1 + 2 * dividerSpace));
    add("Highlight", "H", Palette::point);
}

QSize HubMarginMenu::sizeHint() const {
    return {int(menuWidth), int(menuHeight)};
}

void HubMarginMenu::showEvent(QShowEvent* event) {
    MarginPopover::showEvent(event);
    setFocus(Qt::PopupFocusReason);
}

// An index out of range becomes -1, which clears the mark from every row.
void HubMarginMenu::setCurrent(int index) {
    if (index < -1 || index >= int(rows_.size())) index = -1;
    current_ = index;
    for (int i = 0; i < int(rows_.size()); ++i) rows_[size_t(i)]->setCurrent(i == index);
    // The keyboard focus stays on the menu, so a screen reader learns of the new row only through
    // this event.
    if (index >= 0 && hasFocus()) {
        QAccessibleEvent focus(rows_[size_t(index)], QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void HubMarginMenu::step(int by) {
    const int count = int(rows_.size());
    if (current_ < 0) {
        setCurrent(by > 0 ? 0 : count - 1);
        return;
    }
    // The second addition and remainder keep a negative step in range: from row 0 up, -1 % 5 is
    // -1, plus 5 is 4, the last row.
    setCurrent(((current_ + by) % count + count) % count);
}

// The operation runs once this event is over: it changes the focus, and the overlay may
// then take the menu away.
void HubMarginMenu::runLater(int index) {
    // The timer hangs on the model and the lambda captures nothing of the menu, so the operation
    // still runs if the menu is gone by then.
    QPointer<MarginModel> model(&margin);
    QTimer::singleShot(0, &margin, [model, index] {
        if (!model) return;
        switch (index) {
        case 0: model->explain(); break;
        case 1: model->ask(); break;
        case 2: model->draw(); break;
        case 3: model->change(); break;
        default: model->highlight(); break;
        }
    });
}

void HubMarginMenu::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Down: step(1); return;
    case Qt::Key_Up: step(-1); return;
    case Qt::Key_Home: setCurrent(0); return;
    case Qt::Key_End: setCurrent(int(rows_.size()) - 1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current row the key is still taken and nothing runs.
        if (current_ >= 0) rows_[size_t(current_)]->run();
        return;
    case Qt::Key_Escape:
        margin.escape();
        return;
    default: break;
    }
    // Shift and the keypad still count as plain typing; with Ctrl, Alt or Meta held, a letter is
    // left to the base class.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        MarginPopover::keyPressEvent(event);
        return;
    }
    const QString typed = event->text().toUpper();
    for (HubMarginMenuRow* row : rows_)
        if (!typed.isEmpty() && row->key() == typed) {
            row->run();
            return;
        }
    MarginPopover::keyPressEvent(event);
}

void HubMarginMenu::paintEvent(QPaintEvent* event) {
    MarginPopover::paintEvent(event);
    QPainter painter(this);
    // Four rows down plus dividerSpace, matching the spacing the constructor put before the fifth
    // row.
    const double y = padding + 4 * HubMarginMenuRow::rowHeight + dividerSpace;
    painter.fillRect(QRectF(padding + 8, y, menuWidth - 2 * padding - 16, 1),
                     Palette::color(Palette::hairline));
}

} // namespace lumera
