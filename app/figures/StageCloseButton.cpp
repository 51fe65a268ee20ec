/*
 * Draws a text label and a cross in one row, both dimmed to 0.6 opacity while pressed, and sizes
 * itself to fit them.
 */
#include "figures/StageCloseButton.h"

#include "figures/FigureSymbols.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <cmath>

namespace lumera {

namespace {
const QString escape = QStringLiteral("ESC");
}

StageCloseButton::StageCloseButton(QWidget* parent) : Pressable(parent) {
    setAccessibleName(QStringLiteral("Close figure"));
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
}

// A label 24.3 wide and a symbol of 11 give 16 + 24.3 + 4 + 11 = 55.3, rounded up to 56.
// paintEvent() adds the same parts from the left, so a change here belongs there too.
QSize StageCloseButton::sizeHint() const {
    const double text = TextStyle::caps().width(escape);
    const double symbol = TextStyle::small().size;
    return {int(std::ceil(2 * padding + text + spacing + symbol)), int(tall)};
}

void StageCloseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor color = Palette::color(Palette::noteSecondary, pressing() ? 0.6 : 1.0);
    const TextStyle caps = TextStyle::caps();
    const double text = caps.width(escape);
    caps.draw(painter, QRectF(padding, 0, text, tall), escape, color);
    const double symbol = TextStyle::small().size;
    FigureSymbols::draw(painter, QRectF(padding + text + spacing, (tall - symbol) / 2, symbol, symbol),
                        QStringLiteral("xmark"), color, symbol);
}

} // namespace lumera
