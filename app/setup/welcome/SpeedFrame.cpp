/*
 * Draws a word so that its focal letter sits on a chosen x, and draws key caps. For a word, the
 * focal index splits the text in three, and shift and draw measure the pieces with the same
 * TextStyle, so the letter stays put while words of other lengths follow each other. Key caps take
 * their size from their label and move down when pressed.
 */
#include "setup/welcome/SpeedFrame.h"

#include "style/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace lumera {

namespace SpeedFrame {

int focalIndex(const QString& word) {
    const auto n = word.size();
    if (n <= 1)
        return 0;
    if (n <= 5)
        return 1;
    if (n <= 9)
        return 2;
    return 3;
}

double shift(const QString& word, const TextStyle& style) {
    if (word.isEmpty())
        return 0;
    const int focal = focalIndex(word);
    // With letters 10 wide, "reading" has focal index 2: 35 - 20 - 5 = 10, so the word's centre
    // lies 10 right of its focal letter's.
    return style.width(word) / 2 - style.width(word.left(focal)) - style.width(word.mid(focal, 1)) / 2;
}

void draw(QPainter& painter, QPointF centre, const QString& word, const TextStyle& style, double opacity) {
    if (word.isEmpty())
        return;
    const int focal = focalIndex(word);
    const QString before = word.left(focal);
    const QString letter = word.mid(focal, 1);
    const QString after = word.mid(focal + 1);
    const double total = style.width(word);
    // The total cancels against the half width inside shift. In the example above x starts 25 left
    // of the centre, and the focal letter runs from -5 to 5 around it.
    double x = centre.x() + shift(word, style) - total / 2;
    const double top = centre.y() - style.line / 2;
    auto part = [&](const QString& text, Palette::Member colour) {
        const double w = style.width(text);
        // The rectangle has 2 to spare, but x moves on by the measured width alone, so the slack
        // opens no gap. The parts must be drawn left to right, since they share x.
        style.draw(painter, QRectF(x, top, w + 2, style.line), text, Palette::color(colour, opacity),
                   Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        x += w;
    };
    part(before, Palette::ink);
    part(letter, Palette::point);
    part(after, Palette::ink);
}

} // namespace SpeedFrame

namespace Keycap {

namespace {
constexpr double least = 28;
constexpr double padding = 7;
constexpr double radius = 7;
constexpr double edge = 1.5;
} // namespace

QSizeF size(const QString& key) {
    const TextStyle caps = TextStyle::caps();
    // A label 10 wide keeps the least width of 28; one 20 wide gets 34. The lower edge that a
    // standing cap paints, 1.5 further down, is not counted in the height.
    return {std::max(least, caps.width(caps.shown(key)) + 2 * padding), least};
}

void draw(QPainter& painter, QPointF topLeft, const QString& key, bool down) {
    const TextStyle caps = TextStyle::caps();
    const QRectF cap(topLeft + QPointF(0, down ? edge : 0), size(key));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!down) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::rule));
        painter.drawRoundedRect(cap.translated(0, edge), radius, radius);
    }
    painter.setBrush(Palette::color(Palette::paper));
    painter.setPen(QPen(Palette::color(Palette::rule), 1));
    // The half-unit inset keeps the 1 wide outline inside the cap's rectangle.
    painter.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    caps.draw(painter, cap, key, Palette::color(Palette::ink), Qt::AlignCenter, Qt::ElideNone);
    painter.restore();
}

} // namespace Keycap

} // namespace lumera
