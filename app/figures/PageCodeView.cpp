/*
 * Paints source lines in rows of equal height inside a rounded well. The height asked for comes
 * from the number of lines and the row height alone, and the font is fetched anew at each paint. A
 * change of typography therefore needs a repaint but no new layout.
 */
#include "figures/PageCodeView.h"

#include "style/Palette.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

PageCodeView::PageCodeView(QStringList lines, double size, double line, QWidget* parent)
    : QWidget(parent), shown(std::move(lines)), size(size), line(std::max(0.0, line)) {
    setAccessibleName(shown.join('\n'));
    connect(&Typography::shared(), &Typography::changed, this, qOverload<>(&QWidget::update));
}

QSize PageCodeView::sizeHint() const {
    // Three lines of 18 ask for 2 * 10 + 3 * 18 = 74.
    return {200, int(std::ceil(2 * padTop + line * double(shown.size())))};
}

void PageCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(well, Palette::color(Palette::inset));
    const QFont font = Typography::shared().codeFont(size);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Palette::color(Palette::pageText));
    // Kept at 0 or more, as a widget narrower than its two paddings would give a negative width.
    const double width = std::max(0.0, double(this->width()) - 2 * padSide);
    double y = padTop;
    for (const QString& text : shown) {
        // Rows that start below the bottom edge cannot be seen, so a long listing in a short
        // widget stops here.
        if (y >= height()) break;
        // An empty line keeps its row; a long one is cut at its end.
        const QString drawn = metrics.elidedText(laidPart(text), Qt::ElideRight, width);
        painter.drawText(QRectF(padSide, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, drawn);
        y += line;
    }
}

} // namespace lumera
