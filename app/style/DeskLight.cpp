#include "style/DeskLight.h"

#include "style/Appearance.h"
#include "style/DeskPixels.h"
#include "style/Motion.h"
#include "style/SteadyFrames.h"
#include "style/WidgetEffect.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

constexpr double fade[] = {1.0, 0.86, 0.70, 0.54, 0.39, 0.26, 0.16, 0.08, 0.03, 0.0};
constexpr double canvasMargin = 0.02;
constexpr quint64 grainSeed = 11400714819323198485ULL;
constexpr quint64 grainMultiplier = 6364136223846793005ULL;
constexpr quint64 grainIncrement = 1442695040888963407ULL;
// The light is drawn at half the window's pixels: it holds only soft gradients.
constexpr double lightResolution = 0.5;
// A step of the dimming is composed this many pixels at a time.
constexpr int bandPixels = 64 * 1024;

// The light's canvas over a view of this size: a margin beyond every edge, so the drifted
// canvas still covers the view.
QRectF canvasOver(double w, double h) {
    return {-canvasMargin * w, -canvasMargin * h, w * (1 + 2 * canvasMargin), h * (1 + 2 * canvasMargin)};
}

// The device pixels a rectangle of the desk's points touches.
QRect inDevicePixels(const QRect& points, qreal ratio) {
    return QRectF(QPointF(points.topLeft()) * ratio, QSizeF(points.size()) * ratio).toAlignedRect();
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// A glow: a circle gradient stretched into an ellipse about its centre.
void drawGlow(QPainter& painter, QPointF centre, double rx, double ry, const QColor& colour,
              double strength, double extent) {
    painter.save();
    painter.translate(centre);
    painter.scale(1, ry / rx);
    QRadialGradient gradient(QPointF(0, 0), rx);
    for (int i = 0; i < 10; ++i)
        gradient.setColorAt(i / 10.0, withAlpha(colour, strength * fade[i]));
    gradient.setColorAt(1.0, withAlpha(colour, 0));
    painter.fillRect(QRectF(-4 * extent, -4 * extent, 8 * extent, 8 * extent), gradient);
    painter.restore();
}

QImage dithered(const QImage& deep) {
    QImage out(deep.size(), QImage::Format_ARGB32_Premultiplied);
    quint64 state = grainSeed;
    const auto step = [&state] {
        state = state * grainMultiplier + grainIncrement;
        return double(state >> 40) / double(1 << 24);
    };
    const auto channel = [&step](quint16 value) {
        return uchar(std::min(255.0, std::floor(value / 257.0 + step())));
    };
    for (int y = 0; y < deep.height(); ++y) {
        const QRgba64* from = reinterpret_cast<const QRgba64*>(deep.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < deep.width(); ++x) {
            const uchar alpha = channel(from[x].alpha());
            // Premultiplied: no channel may exceed its alpha.
            to[x] = qRgba(std::min(channel(from[x].red()), alpha),
                          std::min(channel(from[x].green()), alpha),
                          std::min(channel(from[x].blue()), alpha), alpha);
        }
    }
    return out;
}

// Takes from `region` what `widget` and its children hide with opaque paint; `origin` is
// where the widget's parent lies and `clip` what of the parent shows, both in the desk's
// coordinates.
void subtractOpaqueCover(QRegion& region, const QWidget& widget, QPoint origin, const QRect& clip) {
    if (widget.isHidden() || widget.isWindow()) return;
    // An effect may fade or blur what it draws, and a mask cuts holes: the light shows there.
    if (WidgetEffect::alters(widget)) return;
    if (!widget.mask().isEmpty()) return;
    const QRect placed = widget.geometry().translated(origin);
    const QRect shown = placed & clip;
    if (shown.isEmpty()) return;
    if (widget.testAttribute(Qt::WA_OpaquePaintEvent) &&
        !widget.testAttribute(Qt::WA_TranslucentBackground)) {
        region -= shown;
        return;
    }
    for (const QObject* child : widget.children())
        if (child->isWidgetType())
            subtractOpaqueCover(region, *static_cast<const QWidget*>(child), placed.topLeft(), shown);
}

} // namespace

DeskTones DeskTones::of(Appearance appearance) {
    if (appearance == Appearance::dark)
        return {QColor(182, 132, 74), QColor(150, 104, 52), QColor(255, 236, 210), 0.52, 0.12,
                0.049};
    return {QColor(250, 230, 190), QColor(238, 214, 170), QColor(255, 255, 255), 1.0, 1.0, 0.035};
}

DeskLight::DeskLight(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers every pixel it is asked to paint: the window behind it fills no background
    // under each small update only for the desk to paint over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, [this] {
        lightSize = {};
        update();
    });
}

const QImage& DeskLight::grainTile() {
    static const QImage tile = [] {
        QImage image(grainSide, grainSide, QImage::Format_Grayscale8);
        if (image.isNull()) return image;
        quint64 state = grainSeed;
        for (int y = 0; y < grainSide; ++y) {
            uchar* line = image.scanLine(y);
            for (int x = 0; x < grainSide; ++x) {
                state = state * grainMultiplier + grainIncrement;
                line[x] = uchar(state >> 56);
            }
        }
        return image;
    }();
    return tile;
}

QTransform DeskLight::driftTransform(double progress, const QSizeF& size) {
    const double s = 1 + (driftScale - 1) * progress;
    const QPointF corner(size.width(), size.height());
    QTransform transform;
    transform.translate(driftX * size.width() * progress, driftY * size.height() * progress);
    transform.translate(corner.x(), corner.y());
    transform.scale(s, s);
    transform.translate(-corner.x(), -corner.y());
    return transform;
}

void DeskLight::setDimmed(bool dimmed) {
    if (dimmed == isDimmed) return;
    isDimmed = dimmed;
    if (dimming_) dimming_->stop();
    const double from = dimProgress, to = dimmed ? 1.0 : 0.0;
    dimming_ = Motion::play(this, Motion::dim, [this, from, to](double p) {
        dimProgress = from + (to - from) * p;
        update();
    });
}

double DeskLight::driftAt(double seconds) {
    const MotionCurve& curve = Motion::drift.curve;
    const double loop = std::fmod(std::max(0.0, seconds), 2 * curve.seconds);
    // The second half runs back, so the motion reverses instead of jumping.
    if (loop < curve.seconds) return curve.value(loop / curve.seconds);
    return 1 - curve.value((loop - curve.seconds) / curve.seconds);
}

double DeskLight::driftReach(const QSizeF& size) {
    return (std::abs(driftX) + (driftScale - 1)) * std::max(size.width(), size.height());
}

void DeskLight::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!driftStarted) {
        driftStarted = true;
        // Chosen once, when the light comes on screen.
        drifting = !AppearanceState::shared().reduceMotion();
        driftClock.start();
        driftTimer.setSingleShot(true);
        connect(&driftTimer, &QTimer::timeout, this, &DeskLight::stepDrift);
        connect(&SteadyFrames::shared(), &SteadyFrames::heldChanged, this, [this](bool held) {
            framesHeld = held;
            followHolds();
        });
        framesHeld = SteadyFrames::shared().held();
        followHolds();
    }
    if (drifting && heldSince < 0) stepDrift();
}

void DeskLight::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    driftTimer.stop();
}

// Held, the drift stops where it is and later goes on from there, not from where the time
// spent held would have taken it.
void DeskLight::holdDrift(bool held) {
    if (held && heldSince < 0) {
        heldSince = driftClock.elapsed();
        driftTimer.stop();
    } else if (!held && heldSince >= 0) {
        heldMs += driftClock.elapsed() - heldSince;
        heldSince = -1;
        if (drifting && isVisible()) stepDrift();
    }
}

void DeskLight::setCovered(bool covering) {
    covered = covering;
    if (driftStarted) followHolds();
}

double DeskLight::nextDriftStep(double now, double painted, double reach) {
    // Looked for in tenths of a second: the drift moves a step in a few seconds at most.
    constexpr double look = 0.1;
    const double latest = now + Motion::drift.curve.seconds;
    double next = now + look;
    while (next < latest && std::abs(driftAt(next) - painted) * reach < driftStepPixels)
        next += look;
    return next;
}

QRegion DeskLight::shownRegion() const {
    QRegion region(rect());
    const QWidget* parent = parentWidget();
    if (!parent) return region;
    // Siblings later in the list lie above the desk; children are clipped to their parents.
    const QObjectList& siblings = parent->children();
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    const QRect clip = rect();
    for (auto it = self == siblings.end() ? self : std::next(self); it != siblings.end(); ++it)
        if ((*it)->isWidgetType())
            subtractOpaqueCover(region, *static_cast<const QWidget*>(*it), -pos(), clip);
    return region;
}

int DeskLight::composedHeld() const {
    return int(std::count_if(ends.begin(), ends.end(),
                             [](const ComposedEnd& end) { return !end.image.isNull(); }));
}

double DeskLight::driftSeconds() const {
    if (!driftClock.isValid()) return 0;
    const qint64 until = heldSince >= 0 ? heldSince : driftClock.elapsed();
    return double(until - heldMs) / 1000;
}

void DeskLight::stepDrift() {
    const double now = driftSeconds();
    driftProgress = driftAt(now);
    const double reach = driftReach(size());
    if (std::abs(driftProgress - paintedDrift) * reach >= driftStepPixels) {
        paintedDrift = driftProgress;
        update(shownRegion());
    }
    const double next = nextDriftStep(now, paintedDrift, reach);
    driftTimer.start(int(std::ceil((next - now) * 1000)));
}

void DeskLight::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    lightSize = {};
}

// The light canvas, margins included, at low resolution; drift and dimming only move and
// fade the finished canvas.
void DeskLight::renderLight() {
    const Appearance appearance = AppearanceState::shared().current();
    const double w = width(), h = height();
    const QSize pixels(std::max(1, int(std::ceil(w * (1 + 2 * canvasMargin) * lightResolution))),
                       std::max(1, int(std::ceil(h * (1 + 2 * canvasMargin) * lightResolution))));
    // Drawn in 16 bits a channel, then brought to 8 with a little noise, so the faint
    // gradients show no rings.
    QImage deep(pixels, QImage::Format_RGBA64_Premultiplied);
    deep.fill(Qt::transparent);
    lightSize = size();
    lightAppearance = appearance;

    const DeskTones tones = DeskTones::of(appearance);
    QPainter painter(&deep);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(lightResolution, lightResolution);
    painter.translate(canvasMargin * w, canvasMargin * h);
    const QRectF e(-0.06 * w, -0.06 * h, 1.12 * w, 1.12 * h);
    const double extent = std::max(w, h);
    drawGlow(painter, {e.left() + 0.97 * e.width(), e.top() + 1.03 * e.height()},
             0.58 * e.width(), 0.52 * e.height(), tones.core, tones.glowStrength * 0.42, extent);
    drawGlow(painter, e.bottomRight(), 1.18 * e.width(), 0.96 * e.height(), tones.halo,
             tones.glowStrength * 0.30, extent);

    const QPointF u(0.37460659341591224, 0.9271838545667873);
    const double r = (std::abs(e.width() * u.x()) + std::abs(e.height() * u.y())) / 2;
    QLinearGradient sheen(e.center() - r * u, e.center() + r * u);
    sheen.setColorAt(0, withAlpha(tones.sheen, tones.sheenStrength * 0.38));
    sheen.setColorAt(0.22, withAlpha(tones.sheen, tones.sheenStrength * 0.14));
    sheen.setColorAt(0.48, withAlpha(tones.sheen, 0));
    sheen.setColorAt(1, withAlpha(tones.sheen, 0));
    painter.fillRect(canvasOver(w, h), sheen);
    painter.end();
    light = dithered(deep);
}

// The light over its paper, as one end of the dimming shows it: opaque, at the light's own
// low resolution, so composing the desk only stretches it.
QImage DeskLight::litPaper(bool dimmedEnd, Appearance appearance) const {
    QImage lit(light.size(), QImage::Format_RGB32);
    lit.fill(Palette::color(dimmedEnd ? Palette::deskDimmed : Palette::paper, appearance));
    QPainter painter(&lit);
    painter.setOpacity(dimmedEnd ? dimmedLight : 1.0);
    painter.drawImage(0, 0, light);
    return lit;
}

// Laid once a size, so the grain falls on the pixels it always did.
void DeskLight::layGrain(QSize pixels, qreal ratio) {
    if (grainLaid.size() == pixels && grainRatio == ratio) return;
    grainLaid = LaidGrain::tiled(grainTile(), size(), ratio);
    grainRatio = ratio;
}

// One end of the dimming, drawn only where `needed` asks and it isn't drawn yet.
const QImage& DeskLight::composedEnd(bool dimmedEnd, const QRegion& needed) {
    const Appearance appearance = AppearanceState::shared().current();
    ComposedEnd& end = ends[dimmedEnd ? 1 : 0];
    const ComposedKey wanted{size(), appearance, dimmedEnd ? 1.0 : 0.0, paintedDrift, devicePixelRatioF()};
    const QSize pixels = (QSizeF(size()) * wanted.ratio).toSize();
    if (!(wanted == end.key) || end.image.size() != pixels) {
        if (lightSize != size() || lightAppearance != appearance) renderLight();
        end.key = wanted;
        end.area = {};
        ++composedCount;
        if (end.image.size() != pixels) end.image = QImage(pixels, QImage::Format_RGB32);
        end.image.setDevicePixelRatio(wanted.ratio);
    }
    layGrain(pixels, wanted.ratio);
    // In device pixels throughout, so the drawn part and the grained part are the same pixels.
    QRegion missing;
    for (const QRect& r : needed)
        missing += inDevicePixels(r, wanted.ratio);
    missing = (missing & end.image.rect()) - end.area;
    if (missing.isEmpty()) return end.image;
    end.area += missing;

    // Made for each pass rather than kept: a lit paper would be another megabyte for the
    // window's light, while making one costs a fill and a copy.
    const QImage lit = litPaper(dimmedEnd, appearance);
    const LightSampling sampling = samplingOf(lit, wanted.ratio);
    const double strength = DeskTones::of(appearance).grainStrength;
    for (const QRect& r : missing)
        DeskPixels::compose(end.image, lit, sampling, grainLaid, strength, r);
    return end.image;
}

// The light's pixels onto the desk's: stretched over the canvas, drifted, then scaled to the
// device's pixels.
LightSampling DeskLight::samplingOf(const QImage& lit, qreal ratio) const {
    const QRectF canvas = canvasOver(width(), height());
    const QTransform lightToDesk =
        QTransform::fromScale(canvas.width() / lit.width(), canvas.height() / lit.height()) *
        QTransform::fromTranslate(canvas.left(), canvas.top()) *
        driftTransform(paintedDrift, size()) * QTransform::fromScale(ratio, ratio);
    return LightSampling::inverseOf(lightToDesk);
}

// A step of the dimming, composed where it is painted from the two ends' lit papers blended,
// a band of rows at a time: both ends composed and kept through the fade held two pictures
// the window's size, and the step is a few milliseconds' work.
void DeskLight::paintBetween(QPainter& painter, const QRegion& needed, double dim) {
    const Appearance appearance = AppearanceState::shared().current();
    if (lightSize != size() || lightAppearance != appearance) renderLight();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    layGrain(pixels, ratio);
    QImage lit = litPaper(false, appearance);
    {
        QPainter blend(&lit);
        blend.setOpacity(dim);
        blend.drawImage(0, 0, litPaper(true, appearance));
    }
    const LightSampling sampling = samplingOf(lit, ratio);
    const double strength = DeskTones::of(appearance).grainStrength;
    for (const QRect& area : needed) {
        const QRect device = inDevicePixels(area, ratio) & QRect(QPoint(0, 0), pixels);
        if (device.isEmpty()) continue;
        const int rows = std::clamp(bandPixels / device.width(), 1, device.height());
        QImage band(device.width(), rows, QImage::Format_RGB32);
        band.setDevicePixelRatio(ratio);
        painter.setClipRect(area);
        for (int top = device.top(); top <= device.bottom(); top += rows) {
            const QPoint origin(device.left(), top);
            DeskPixels::composePiece(band, origin, lit, sampling, grainLaid, strength);
            const int height = std::min(rows, device.bottom() - top + 1);
            painter.drawImage(
                QRectF(QPointF(origin) / ratio, QSizeF(device.width(), height) / ratio), band,
                QRect(0, 0, device.width(), height));
        }
    }
}

void DeskLight::paintEvent(QPaintEvent* event) {
    const double d = std::clamp(dimProgress, 0.0, 1.0);
    const bool settled = d <= 0 || d >= 1;
    // At rest only one end is kept, and none while the desk dims: a window-sized image is not
    // held for a fade to come.
    if (settled) ends[d >= 1 ? 0 : 1] = {};
    QPainter painter(this);
    // Copied a rectangle of the region at a time, each clipped to itself: through the region
    // as a whole, Qt fills the span of its bounding rectangle a line at a time instead of
    // copying pixels straight.
    const auto copy = [&](const QImage& from) {
        const qreal ratio = from.devicePixelRatio();
        for (const QRect& area : event->region()) {
            painter.setClipRect(area);
            painter.drawImage(area, from,
                              QRectF(area.topLeft() * ratio, QSizeF(area.size()) * ratio).toRect());
        }
    };
    if (settled) return copy(composedEnd(d >= 1, event->region()));
    ends = {};
    paintBetween(painter, event->region(), d);
}

} // namespace lumera
