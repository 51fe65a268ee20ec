/*
 * Places, animates and paints a small card next to a word. The constructor measures the height
 * from the laid out sentence, and reposition() turns that height, the word and the window width
 * into the widget's geometry. Two animations drive the painting through one number each, amount
 * for the rise and fade for leaving, and paintEvent() combines them. After leave() the card
 * deletes itself, so its owner must not count on the pointer from then on.
 */
#include "figures/TermCard.h"

#include "figures/LaidText.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {

TextStyle sentenceStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 22, 400, true);
}

QEasingCurve riseCurve() {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // An easing spline has to end at (1, 1), where the animation is complete.
    curve.addCubicBezierSegment({0.2, 0.8}, {0.2, 1.0}, {1, 1});
    return curve;
}

AttributedText sentenceText(const KeyIdeas::TermGloss& gloss) {
    AttributedText text{gloss.sentence, {}};
    // The term is set heavier only if its range lies within the sentence: location 35 and length 6
    // in 40 characters end at 41, and the sentence stays plain.
    if (gloss.term && gloss.term->location >= 0 &&
        gloss.term->location + gloss.term->length <= gloss.sentence.size()) {
        QTextCharFormat format;
        QFont heavy = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 22, 620, true).font();
        format.setFont(heavy);
        format.setForeground(Palette::color(Palette::strong));
        text.formats.append({int(gloss.term->location), int(gloss.term->length), format});
    }
    return text;
}

} // namespace

// With a card 120 high, a word at top 200 leaves 200 - 8 - 120 = 72, at least 52, so the card goes
// above; a word at 170 leaves 42 and it goes below. In a window 500 wide, a word at left 300 asks
// for x 288 but gets 500 - 320 - 12 = 168.
TermCard::Placement TermCard::place(const QRectF& word, double cardHeight, double window) {
    Placement made;
    made.above = word.top() - gap - cardHeight >= roomAbove;
    const double x = std::min(window - cardWidth - edge, std::max(edge, word.left() - edge));
    made.topLeft = {x, made.above ? word.top() - gap - cardHeight : word.bottom() + gap};
    return made;
}

QString TermCard::label(const QString& section) {
    return QStringLiteral("Defined in \u00B7 ") + section;
}

TermCard::TermCard(Shown shown, double window, bool reduceMotion, QWidget* parent)
    : QWidget(parent), given(std::move(shown)), window(window), still(reduceMotion) {
    // Mouse events pass through to what lies beneath, so the card cannot take the pointer from the
    // word it covers or touches.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(label(given.gloss.section) + QStringLiteral(". ") + given.gloss.sentence);
    measure();
    rise.setDuration(140);
    rise.setEasingCurve(riseCurve());
    rise.setStartValue(1.0);
    rise.setEndValue(0.0);
    connect(&rise, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        amount = v.toDouble();
        update();
    });
    out.setDuration(120);
    out.setEasingCurve(QEasingCurve::OutCubic);
    out.setStartValue(1.0);
    out.setEndValue(0.0);
    connect(&out, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        fade = v.toDouble();
        update();
    });
    connect(&out, &QVariantAnimation::finished, this, &QObject::deleteLater);
    if (still) amount = 0;
    else rise.start();
}

// Width, line limit and the 4 between label and sentence must match paintEvent(), or the text
// would not fit the measured card.
void TermCard::measure() {
    const LaidText sentence(sentenceText(given.gloss), sentenceStyle().font(), cardWidth - 2 * padding,
                            sentenceStyle().line, mostLines);
    measured = std::ceil(2 * padding + TextStyle::caps().line + 4 + sentence.height());
    reposition();
}

void TermCard::follow(const QRectF& word, double windowWidth) {
    given.word = word;
    window = windowWidth;
    reposition();
}

void TermCard::reposition() {
    const Placement placed = place(given.word, measured, window);
    above = placed.above;
    // The widget is larger than the card by the shadow's room on all four sides, so the card's
    // corner sits at (shadow, shadow) inside it.
    setGeometry(QRectF(placed.topLeft - QPointF(shadow, shadow),
                       QSizeF(cardWidth + 2 * shadow, measured + 2 * shadow)).toRect());
}

void TermCard::leave() {
    // Stopped where it is, so a card still rising fades from its present place and opacity instead
    // of jumping.
    rise.stop();
    if (still) return deleteLater();
    out.start();
}

void TermCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity((1 - amount) * fade);
    const QRectF card(shadow, shadow, cardWidth, measured);
    // Lowered and a little smaller before it rises, pinned near the word.
    const QPointF pin(card.left() + 0.2 * cardWidth, above ? card.bottom() : card.top());
    // Halfway up, at amount 0.5, a card above the word is 2 lower and scaled to 0.99 about the
    // pin; at 0 nothing is moved.
    painter.translate(0, (above ? 4 : -4) * amount);
    painter.translate(pin);
    painter.scale(1 - 0.02 * amount, 1 - 0.02 * amount);
    painter.translate(-pin);
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    const bool dark = AppearanceState::shared().isDark();
    const QColor shade = dark ? QColor(Qt::black) : QColor(0x30, 0x24, 0x0F);
    // Seven stacked shapes, largest first, stand in for a blurred shadow. The outermost reaches 14
    // out and all sit 6 lower, which makes 20 at the bottom, just the room that shadow keeps.
    // Opacity per layer runs from about 0.003 outside to 0.024 inside.
    for (int i = 7; i >= 1; --i) {
        QPainterPath blur;
        blur.addRoundedRect(card.translated(0, 6).adjusted(-i * 2, -i * 2, i * 2, i * 2), radius + i * 2,
                            radius + i * 2);
        QColor layer = shade;
        layer.setAlphaF(0.12 / 7 * (1 - i / 8.0) * 1.6);
        painter.fillPath(blur, layer);
    }
    painter.fillPath(shape, Palette::color(Palette::card));
    painter.setPen(QPen(Palette::color(Palette::hairline, 0.11), 0.5));
    painter.drawPath(shape.translated(0, 0));
    const QRectF inner = card.adjusted(padding, padding, -padding, -padding);
    const TextStyle caps = TextStyle::caps();
    caps.draw(painter, QRectF(inner.left(), inner.top(), inner.width(), caps.line),
              label(given.gloss.section), Palette::color(Palette::secondary));
    const LaidText sentence(sentenceText(given.gloss), sentenceStyle().font(), inner.width(),
                            sentenceStyle().line, mostLines);
    sentence.draw(painter, {inner.left(), inner.top() + caps.line + 4}, Palette::color(Palette::pageText));
}

} // namespace lumera
