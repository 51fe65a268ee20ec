/*
 * Supplies the text styles, capsule fields and label wrapping that the settings widgets share.
 * `menuFieldWidth` and `paintMenuField` lay out the same sequence of padding, label, gap and
 * chevron, so a change to one needs the same change in the other.
 */
#include "settings/SettingsLook.h"

#include "style/Icons.h"
#include "style/Labels.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

namespace {

constexpr const char* serifFace = "SourceSerif4Roman-Regular";
constexpr double chevronSide = 12;
constexpr double chevronGap = 8;

} // namespace

TextStyle SettingsLook::groupTitle() {
    return TextStyle::inFace(QString::fromLatin1(serifFace), 16, 22, 500);
}

TextStyle SettingsLook::placeTitle() {
    TextStyle style = TextStyle::inFace(QString::fromLatin1(serifFace), 26, 32, 420);
    style.tracking = -0.01;
    return style;
}

TextStyle SettingsLook::agentName() {
    return TextStyle::inFace(QString::fromLatin1(serifFace), 20, 26, 420);
}

// Clears the separate axis weight as well, so that the style doesn't carry a second weight beside
// the medium one.
TextStyle SettingsLook::medium(TextStyle style) {
    style.weight = TextStyle::Weight::medium;
    style.axisWeight.reset();
    return style;
}

void SettingsLook::wrap(StyledLabel* label, int lines) {
    label->setMaximumLines(lines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for a height that suits the width only when the size policy has this flag.
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
}

void SettingsLook::paintFieldCapsule(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(sunken));
    // Half the height as radius turns both ends into half circles.
    const double radius = rect.height() / 2;
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// Padding on both sides, the label with its gap, and the chevron: a label 50.3 wide gives 24 +
// 58.3 + 12 = 94.3, rounded up to 95, so a caller can cut it to an integer without losing width.
// An empty label drops the gap too and leaves 36.
double SettingsLook::menuFieldWidth(const QString& label) {
    const double text = label.isEmpty() ? 0 : TextStyle::small().width(label) + chevronGap;
    return std::ceil(fieldPadding * 2 + text + chevronSide);
}

void SettingsLook::paintMenuField(QPainter& painter, const QRectF& rect, const QString& label) {
    paintFieldCapsule(painter, rect);
    const TextStyle small = TextStyle::small();
    double x = rect.left() + fieldPadding;
    if (!label.isEmpty()) {
        const double w = small.width(label);
        small.draw(painter, QRectF(x, rect.top(), w + 1, rect.height()), label, Palette::color(Palette::text));
        x += w + chevronGap;
    }
    Icons::draw(painter, QRectF(x, rect.center().y() - chevronSide / 2, chevronSide, chevronSide),
                QStringLiteral("chevron.up.chevron.down"), Palette::color(Palette::muted), chevronSide);
}

} // namespace lumera
