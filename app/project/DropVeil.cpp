#include "project/DropVeil.h"

#include "style/Motion.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>

namespace lumera {

namespace {

constexpr double paperOpacity = 0.86;

} // namespace

DropVeil::DropVeil(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageDropVeil"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString());
    hide();
}

TextStyle DropVeil::headingStyle() {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 26, 32, 420);
    style.tracking = -0.01;
    return style;
}

void DropVeil::setTitle(const QString& text) {
    if (text == title) return;
    title = text;
    update();
}

QString DropVeil::heading() const { return QStringLiteral("Add to ") + title; }

void DropVeil::setShown(bool shown) {
    if (shown == wanted) return;
    wanted = shown;
    if (shown) {
        this->show();
        raise();
    }
    if (fading) fading->stop();
    const double from = visible, to = shown ? 1.0 : 0.0;
    fading = Motion::play(this, Motion::aidFade, [this, from, to](double p) {
        visible = from + (to - from) * p;
        if (p >= 1 && !wanted) hide();
        update();
    }, true);
}

void DropVeil::paintEvent(QPaintEvent*) {
    if (visible <= 0) return;
    QPainter painter(this);
    painter.setOpacity(visible);
    // The page fades back under the veil, so its words never cross the rows below.
    painter.fillRect(rect(), Palette::color(Palette::paper, paperOpacity));
    painter.fillRect(rect(), Palette::color(Palette::wash, 0.035));
    const TextStyle big = headingStyle();
    const TextStyle small = TextStyle::small();
    const double gap = 6;
    const double block = big.line + gap + small.line;
    const double top = (height() - block) / 2;
    const QRectF across(16, top, std::max(0, width() - 32), big.line);
    big.draw(painter, across, heading(), Palette::color(Palette::ink), Qt::AlignCenter);
    small.draw(painter, across.translated(0, big.line + gap).adjusted(0, 0, 0, small.line - big.line),
               QStringLiteral("Files and links"), Palette::color(Palette::muted), Qt::AlignCenter);
}

} // namespace lumera
