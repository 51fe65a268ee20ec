/*
 * Builds a one-line button from Claude's mark and a short title, and runs the given callback on a
 * click. Entering and leaving steer the hover blend, and painting asks it for the text colour of
 * the moment. The size hint and the painting rest on the same mark size and spacing, so they have
 * to change together.
 */
#include "margin/MarginShapeOffer.h"

#include "margin/MarginAccessible.h"
#include "margin/MarginHoverBlend.h"
#include "style/Marks.h"
#include "style/Palette.h"

#include <QPainter>
#include <cmath>

namespace lumera {

QString MarginShapeOffer::title(const QString& kind) {
    if (kind == QLatin1String("table")) return QStringLiteral("Draw as a table");
    if (kind == QLatin1String("chain")) return QStringLiteral("Draw as a chain");
    // Every other kind gets this title, an unknown or empty one included.
    return QStringLiteral("Draw as steps");
}

TextStyle MarginShapeOffer::offerStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 22, 400);
}

MarginShapeOffer::MarginShapeOffer(const QString& kind, std::function<void()> draw, QWidget* parent)
    : Pressable(parent), words(title(kind)) {
    MarginAccessible::mark(this, MarginAccessible::Role::button);
    setFixedHeight(int(rowHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(words);
    setAccessibleDescription(
        QStringLiteral("Draws this section beside its words. Sends the section to Claude"));
    hover = new MarginHoverBlend(this);
    mark = new ClaudeMark(markSize, false, Palette::claude, this);
    // Centred in the row: (22 - 6) / 2 puts the mark's top at 8.
    mark->setGeometry(QRectF(0, (rowHeight - markSize) / 2, markSize, markSize).toRect());
    connect(this, &Pressable::clicked, this, [draw = std::move(draw)] {
        // An empty callback is allowed; the click then does nothing.
        if (draw) draw();
    });
}

QColor MarginShapeOffer::textColor() const {
    return hover->mix(Palette::color(Palette::claude), Palette::color(Palette::ink));
}

QSize MarginShapeOffer::sizeHint() const {
    // Rounded up plus one, so the last letter is not cut: words 100.2 wide give 6 + 8 + 100.2 =
    // 114.2, hence 115 + 1 = 116.
    return {int(std::ceil(markSize + spacing + offerStyle().width(words))) + 1, int(rowHeight)};
}

void MarginShapeOffer::enterEvent(QEnterEvent* event) {
    Pressable::enterEvent(event);
    hover->follow(true);
}

void MarginShapeOffer::leaveEvent(QEvent* event) {
    Pressable::leaveEvent(event);
    hover->follow(false);
}

void MarginShapeOffer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    offerStyle().draw(painter,
                      QRectF(markSize + spacing, 0, width() - markSize - spacing, rowHeight), words,
                      textColor());
}

} // namespace lumera
