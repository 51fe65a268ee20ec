/*
 * Turns a shortcut's display text into a list of caps, then measures and paints them. The widget
 * keeps the list from its last setDisplay and hands it to the static size and paint, which other
 * painting code can call with caps of its own. Both take their widths from capWidth, so the
 * measured and the drawn row agree.
 */
#include "settings/Keycaps.h"

#include "settings/SettingsLook.h"

#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

constexpr double capHeight = 24;
constexpr double capGap = 4;
constexpr double capPadding = 7;
const QString glyphs = QStringLiteral("\u2303\u2325\u21E7\u2318");
const QStringList modifierNames = {QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Shift"),
                                   QStringLiteral("Super"), QStringLiteral("Meta")};

// A narrow label still gets a square cap: a text 6 wide needs 6 + 14 = 20 and gets 24, while one
// 20.3 wide gets 35.
double capWidth(const QString& cap) {
    return std::max(capHeight, std::ceil(SettingsLook::medium(TextStyle::small()).width(cap) + 2 * capPadding));
}

} // namespace

QStringList Keycaps::caps(const QString& display) {
    QStringList result;
    // Named modifiers first: "Ctrl+Alt+R", and "Ctrl++" for the plus key.
    QString rest = display;
    // Starts over after a pass that found a name, so the order of modifiers is free:
    // "Shift+Ctrl+R" loses Shift in the first pass and Ctrl in the second. The size test wants
    // something after the plus, so "Ctrl++" gives "Ctrl" and "+", while a bare "Ctrl+" stays one
    // cap.
    for (bool found = true; found;) {
        found = false;
        for (const QString& name : modifierNames)
            if (rest.startsWith(name + QLatin1Char('+')) && rest.size() > name.size() + 1) {
                result << name;
                rest = rest.mid(name.size() + 1);
                found = true;
            }
    }
    qsizetype at = 0;
    while (at < rest.size() && glyphs.contains(rest[at])) result << QString(rest[at++]);
    if (at < rest.size()) result << rest.mid(at);
    return result;
}

Keycaps::Keycaps(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Keycaps::setDisplay(const QString& display) {
    shown = caps(display);
    setAccessibleName(display);
    updateGeometry();
    update();
}

QSizeF Keycaps::size(const QStringList& caps) {
    double w = 0;
    for (const QString& cap : caps) w += capWidth(cap) + capGap;
    // Takes off the gap after the last cap: two square caps give 56 - 4 = 52. An empty list would
    // give -4, hence the floor at zero. The extra 2 in height holds the shadow, drawn 1.5 lower.
    return QSizeF(std::max(0.0, w - capGap), capHeight + 2);
}

QSize Keycaps::sizeHint() const { return size(shown).toSize(); }

double Keycaps::paint(QPainter& painter, const QPointF& origin, const QStringList& caps) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle style = SettingsLook::medium(TextStyle::small());
    double x = origin.x();
    for (const QString& cap : caps) {
        const QRectF box(x, origin.y(), capWidth(cap), capHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, 0.18));
        // The shadow goes first, so that the cap covers all but its lower edge.
        painter.drawRoundedRect(box.translated(0, 1.5), 6, 6);
        painter.setBrush(Palette::color(Palette::chip));
        painter.setPen(QPen(Palette::color(Palette::edge, 0.2), 0.5));
        painter.drawRoundedRect(box, 6, 6);
        style.draw(painter, box, cap, Palette::color(Palette::text), Qt::AlignCenter);
        x += box.width() + capGap;
    }
    painter.restore();
    return capHeight + 2;
}

void Keycaps::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QPointF(0, 0), shown);
}

} // namespace lumera
