/*
 * Paints the strip of three tabs, brings them in one after another, and fills a line under the
 * selected one while the scene tours. Two clocks drive it: the entrance runs on a Qt animation
 * that stores elapsed seconds, the line on a single-shot timer that reads the demo's clock at
 * every step. The demo's shown signal starts the line again, and its changed signal repaints the
 * strip when the pane or the touring state differs from what was drawn. Clicks and accessible
 * presses both go to the demo's pick, and the strip then follows its signals.
 */
#include "setup/welcome/HelloTabs.h"

#include "setup/welcome/HelloBlur.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace lumera {

namespace {

constexpr double spacing = 56;
constexpr double sidePadding = 2;
constexpr double lineHeight = 1.5;
// A tab takes 0.52 s and each starts 0.06 s after the one before, so the third is done at 0.64 s.
constexpr double entranceSeconds = 0.52;
constexpr double entranceStagger = 0.06;
constexpr double entranceRise = 4;
constexpr double tabEntranceBlur = 6;
const MotionCurve entranceCurve{entranceSeconds, {0.2, 0.8}, {0.2, 1.0}};

} // namespace

HelloTabs::HelloTabs(HelloDemo& demo, bool compact, bool reduceMotion, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::PageTabList), demo(demo), compact(compact),
      reduceMotion(reduceMotion), lineStep(new QTimer(this)) {
    setFocusPolicy(Qt::NoFocus);
    lineStep->setSingleShot(true);
    connect(lineStep, &QTimer::timeout, this, &HelloTabs::stepLine);
    setAccessibleParts(
        [this] {
            // The parts are built in the order of HelloDemo::panes, because the press handler
            // below turns a part's index straight back into a pane.
            std::vector<AccessiblePart> tabs;
            for (HelloDemo::Pane pane : HelloDemo::panes) {
                AccessiblePart tab;
                tab.name = HelloDemo::title(pane);
                tab.role = QAccessible::PageTab;
                tab.rect = tabRect(pane).toAlignedRect();
                tab.selected = this->demo.pane() == pane;
                tabs.push_back(std::move(tab));
            }
            return tabs;
        },
        [this](int index, const QString& action) {
            if (action == QAccessibleActionInterface::pressAction() && index >= 0 &&
                index < int(std::size(HelloDemo::panes)))
                this->demo.pick(HelloDemo::panes[std::size_t(index)]);
        });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&demo, &HelloDemo::shown, this, [this] { startLine(); });
    connect(&demo, &HelloDemo::changed, this, [this] {
        // Taking over fills the line at once.
        if (!this->demo.isAuto() && fill < 1) {
            stopLine();
            fill = 1;
        }
        // The strip shows only which pane plays and whether the scene tours.
        if (this->demo.pane() == drawnPane && this->demo.isAuto() == drawnAuto)
            return;
        // These two record what the strip last showed, so changes elsewhere in the scene neither
        // repaint it nor notify a screen reader.
        drawnPane = this->demo.pane();
        drawnAuto = this->demo.isAuto();
        update();
        tellAccessiblePartsChanged();
    });
}

TextStyle HelloTabs::titleStyle() const {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 26, 32, 420);
    style.tracking = -0.01;
    return compact ? style.sized(20, 26) : style.sized(24, 30);
}

void HelloTabs::setCompact(bool now) {
    if (compact == now)
        return;
    compact = now;
    updateGeometry();
    update();
}

QSize HelloTabs::sizeHint() const {
    const TextStyle style = titleStyle();
    double total = 0;
    for (HelloDemo::Pane pane : HelloDemo::panes)
        total += style.width(HelloDemo::title(pane)) + 2 * sidePadding;
    // Three tabs leave two gaps between them; a change in the number of tabs has to change this
    // too.
    total += 2 * spacing;
    // The entrance starts a tab 4 points low, so that much room is kept underneath or its line
    // would be clipped.
    return {int(std::ceil(total)), int(std::ceil(style.line + bottomPadding() + entranceRise))};
}

QRectF HelloTabs::tabRect(HelloDemo::Pane pane) const {
    const TextStyle style = titleStyle();
    // Centres the row in the widget. The walk has to add the same widths and gaps as sizeHint, or
    // the tabs drift off centre.
    double x = (width() - sizeHint().width()) / 2.0;
    for (HelloDemo::Pane each : HelloDemo::panes) {
        const double w = style.width(HelloDemo::title(each)) + 2 * sidePadding;
        if (each == pane)
            return {x, 0, w, style.line + bottomPadding()};
        x += w + spacing;
    }
    return {};
}

double HelloTabs::lineFill() const { return demo.pane() ? fill : 0; }

bool HelloTabs::isAnimating() const {
    return lineStep->isActive() ||
           (entranceAnimation && entranceAnimation->state() == QAbstractAnimation::Running);
}

void HelloTabs::setShown(bool now) {
    if (shown == now)
        return;
    shown = now;
    if (!shown || reduceMotion || !isVisible()) {
        // The 10 stands for a finished entrance: it is well past the 0.64 s the last tab needs, so
        // paintEvent clamps each tab to fully in.
        entrance = shown ? 10 : 0;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    // The animated value is seconds elapsed, the two staggers included, so paintEvent can subtract
    // each tab's own start from it.
    const double seconds = entranceSeconds + 2 * entranceStagger;
    animation->setStartValue(0.0);
    animation->setEndValue(seconds);
    animation->setDuration(int(seconds * 1000));
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        entrance = value.toDouble();
        update();
    });
    entranceAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelloTabs::startLine() {
    stopLine();
    const std::optional<HelloDemo::Pane> pane = demo.pane();
    // When the scene is not touring there is nothing to count down, so the line stands full; a
    // hidden strip runs no timer.
    if (!pane || !demo.isAuto() || !isVisible()) {
        fill = 1;
        update();
        return;
    }
    fill = 0;
    lineStart = demo.clock()->uptime();
    update();
    stepLine();
}

void HelloTabs::stepLine() {
    const std::optional<HelloDemo::Pane> pane = demo.pane();
    if (!pane) return;
    const double seconds = HelloDemo::dwell(*pane);
    const double now = demo.clock()->uptime();
    const QRectF line = lineRect(*pane);
    // Works in device pixels, and at least one, so that a line of no width does not lead to a
    // division by zero.
    const double pixels = std::max(1.0, std::round(line.width() * devicePixelRatioF()));
    // The line moves a pixel every few frames: drawn only when its filled end reaches the
    // next pixel, and only where it lies.
    const double reached = std::floor(std::clamp((now - lineStart) / seconds, 0.0, 1.0) * pixels);
    if (reached / pixels != fill) {
        fill = reached / pixels;
        update(line.toAlignedRect());
    }
    if (reached >= pixels) return;
    const double next = lineStart + seconds * (reached + 1) / pixels;
    // At least 1 ms, so that rounding close to a pixel's edge cannot restart the timer with no
    // wait.
    lineStep->start(std::max(1, int(std::ceil((next - now) * 1000))));
}

void HelloTabs::stopLine() { lineStep->stop(); }

QRectF HelloTabs::lineRect(HelloDemo::Pane pane) const {
    const QRectF tab = tabRect(pane);
    return {tab.left(), tab.bottom() - lineHeight, tab.width(), lineHeight};
}

void HelloTabs::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (int index = 0; index < 3; ++index) {
        const HelloDemo::Pane pane = HelloDemo::panes[index];
        // At 0.3 s into the entrance the first tab is at 0.3 / 0.52 = 0.58 of its time and the
        // third at (0.3 - 0.12) / 0.52 = 0.35.
        const double t = std::clamp((entrance - index * entranceStagger) / entranceSeconds, 0.0, 1.0);
        const double in = shown ? entranceCurve.value(t) : 0.0;
        if (in <= 0)
            continue;
        const QRectF tab = tabRect(pane).translated(0, (1 - in) * entranceRise);
        // A tab outside what is drawn again is left as it stands.
        const double reach = 2 * tabEntranceBlur + entranceRise;
        if (!event->rect().intersects(tab.adjusted(-reach, -reach, reach, reach).toAlignedRect()))
            continue;
        if (in >= 1) {
            drawTab(painter, pane, tab);
            continue;
        }
        // On its way in a tab sharpens from a blur as it fades in: drawn apart, then softened.
        const double ratio = devicePixelRatioF();
        // A margin of twice the largest blur, 12 points a side, gives the softened edges room
        // inside the picture.
        const double pad = 2 * tabEntranceBlur;
        const QRectF padded = tab.adjusted(-pad, -pad, pad, pad);
        // The picture is sized in device pixels, and the blur radius below is scaled by the same
        // ratio, so the tab looks alike on screens of different density.
        QPixmap picture((padded.size() * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the picture is read for blurring.
            QPainter apart(&picture);
            drawTab(apart, pane, tab.translated(-padded.topLeft()));
        }
        painter.save();
        painter.setOpacity(in);
        painter.drawPixmap(padded.topLeft(), HelloBlur::softened(picture, tabEntranceBlur * (1 - in) * ratio));
        painter.restore();
    }
}

void HelloTabs::drawTab(QPainter& painter, HelloDemo::Pane pane, const QRectF& tab) const {
    const TextStyle style = titleStyle();
    const bool selected = demo.pane() == pane;
    style.draw(painter, QRectF(tab.left() + sidePadding, tab.top(), tab.width(), style.line),
               HelloDemo::title(pane), Palette::color(selected ? Palette::ink : Palette::muted),
               Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    if (!selected)
        return;
    // Measured from the tab passed in, not from lineRect, so the line moves with its title during
    // the entrance and also lands right in the offset picture.
    const QRectF line(tab.left(), tab.bottom() - lineHeight, tab.width(), lineHeight);
    painter.fillRect(line, Palette::color(Palette::hairline));
    painter.fillRect(QRectF(line.left(), line.top(), line.width() * fill, lineHeight),
                     Palette::color(Palette::point));
}

void HelloTabs::mousePressEvent(QMouseEvent* event) {
    // The gaps between tabs belong to none of them, so a press there does nothing.
    for (HelloDemo::Pane pane : HelloDemo::panes)
        if (tabRect(pane).contains(event->position())) {
            demo.pick(pane);
            return;
        }
}

void HelloTabs::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible here, so a touring scene's line starts again from zero
    // at the present time.
    startLine();
}

void HelloTabs::hideEvent(QHideEvent* event) {
    // Nothing animates while hidden.
    stopLine();
    if (entranceAnimation) {
        entranceAnimation->stop();
        // A stopped animation leaves the last value it gave, so the entrance is set to its end by
        // hand.
        entrance = shown ? 10 : 0;
    }
    QWidget::hideEvent(event);
}

} // namespace lumera
