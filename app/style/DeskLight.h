#pragma once

#include "style/DeskPixels.h"
#include "style/Palette.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>

class QPainter;
class QVariantAnimation;

namespace lumera {

// The twelve values the desk light draws with, by appearance.
struct DeskTones {
    QColor core;
    QColor halo;
    QColor sheen;
    double glowStrength = 1;
    double sheenStrength = 1;
    double grainStrength = 0.035;

    static DeskTones of(Appearance appearance);
};

// The hub window's backdrop: paper lit by two warm glows from beyond the lower right
// corner and a faint sheen from above, with a fine paper grain over all. It dims while the
// panes fold for reading and drifts very slowly unless motion should stay still. It takes
// no input and is hidden from accessibility.
class DeskLight : public QWidget {
    Q_OBJECT
public:
    static constexpr int grainSide = 180;
    static constexpr double driftScale = 1.012;
    static constexpr double driftX = -0.014;
    static constexpr double driftY = -0.011;
    static constexpr double dimmedLight = 0.3;

    explicit DeskLight(QWidget* parent = nullptr);

    // The same 180 by 180 grey noise on every launch.
    static const QImage& grainTile();
    // The drift's scale and offset at a progress from 0 (rest) to 1 (drifted).
    static QTransform driftTransform(double progress, const QSizeF& size);
    // The drift's progress a time after it began: out on the drift's curve, then back on it.
    static double driftAt(double seconds);
    // How far the light's farthest point moves over the whole drift of a view this size.
    static double driftReach(const QSizeF& size);
    // The light is painted again each time it has drifted this far. The light's gradients
    // are so soft that a step of a few pixels moves no pixel by a shade one could see: the
    // drift shows over the minute, not in the step.
    static constexpr double driftStepPixels = 6;
    // When, `now` seconds into the drift, the light painted at `painted` will next have
    // moved a step on a view whose drift reaches `reach` pixels; at most one leg later.
    static double nextDriftStep(double now, double painted, double reach);

    void setDimmed(bool dimmed);
    bool dimmed() const { return isDimmed; }
    double drift() const { return driftProgress; }
    // The drift's own clock, in seconds: it stands still while frames are held, and while
    // something laid over the whole window covers the desk.
    double driftSeconds() const;
    // A cover over the whole window, the palette's dimmed backdrop: a drift step behind it
    // would draw the window and the cover again, all of it, for a change seen dimmed.
    void setCovered(bool covered);
    double dimming() const { return dimProgress; }
    // How many times the whole desk was composed at rest: once per size, appearance, end of
    // the dimming and drift step, however often it is painted.
    int compositions() const { return composedCount; }
    // The composed desks held, each the window's size: one at rest, none while it dims.
    int composedHeld() const;
    // Where the light can be seen, in the desk's coordinates: the desk less what the widgets
    // above it cover with opaque paint (Qt::WA_OpaquePaintEvent). A drift step repaints only
    // this, so a page that hides the light is not drawn again, text and all, at every step.
    QRegion shownRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderLight();
    QImage litPaper(bool dimmedEnd, Appearance appearance) const;
    void layGrain(QSize pixels, qreal ratio);
    const QImage& composedEnd(bool dimmedEnd, const QRegion& needed);
    LightSampling samplingOf(const QImage& lit, qreal ratio) const;
    void paintBetween(QPainter& painter, const QRegion& needed, double dim);
    void stepDrift();
    void holdDrift(bool held);
    void followHolds() { holdDrift(framesHeld || covered); }

    bool isDimmed = false;
    bool driftStarted = false;
    bool drifting = false;
    bool framesHeld = false;
    bool covered = false;
    // The drift wakes only when the light has moved a step: nothing runs in between.
    QTimer driftTimer;
    QElapsedTimer driftClock;
    // Time the drift spent held while frames played, and when the present hold began.
    qint64 heldMs = 0;
    qint64 heldSince = -1;
    double driftProgress = 0;
    double paintedDrift = 0;
    double dimProgress = 0;
    QPointer<QVariantAnimation> dimming_;
    QImage light;
    QSize lightSize;
    Appearance lightAppearance = Appearance::light;
    // Paper, light and grain together, at rest or dimmed: a paint at rest only copies the part
    // it needs. None is kept while the desk dims: each step is composed as it is painted.
    struct ComposedKey {
        QSize size;
        Appearance appearance = Appearance::light;
        double dim = -1;
        double drift = -1;
        qreal ratio = 0;
        friend bool operator==(const ComposedKey&, const ComposedKey&) = default;
    };
    struct ComposedEnd {
        ComposedKey key;
        QImage image;
        // The part of `image` drawn for `key`, in device pixels: a drift step draws only
        // what shows, the rest when it is first painted.
        QRegion area;
    };
    std::array<ComposedEnd, 2> ends;
    // The grain tiles as laid over the desk's pixels.
    LaidGrain grainLaid;
    qreal grainRatio = 0;
    int composedCount = 0;
};

} // namespace lumera
