#pragma once

#include "style/PanelShadow.h"

#include <QBrush>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumera {

// What a widget's one effect shows: the widget faded, blurred, moved down and scaled about
// its top centre, cut by an alpha mask, over soft shadows of its rounded shape. WidgetEffect
// composes it from what its callers ask for.
struct EffectLook {
    double opacity = 1;
    double blur = 0; // points
    double dy = 0;   // points down; negative: up
    double scale = 1;
    std::optional<QBrush> mask;
    std::vector<PanelShadow> shadows;
    double corner = 0;
    // Drawn from one picture of the widget taken when the look begins.
    bool pictured = false;
    // The blur and move at the far end of an entrance under way: room is kept for them from
    // its first step to its last.
    double farBlur = 0;
    double farDy = 0;

    // Blurs are kept in quarter points: finer steps would blur again for nothing seen.
    static int blurStep(double blur);
    bool sharp() const { return blurStep(blur) == 0; }
    // Whether the widget draws in its place, as itself.
    bool inPlace() const { return opacity >= 1 && sharp() && dy == 0 && scale == 1 && !mask; }
    // Whether nothing at all is asked of the effect.
    bool atRest() const { return inPlace() && shadows.empty(); }
    friend bool operator==(const EffectLook&, const EffectLook&) = default;
};

// The effect that draws an EffectLook. Only WidgetEffect makes one and holds it.
class ComposedEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    // `drawn` is the widget the effect draws: a pictured look asks it to draw again only
    // where its picture holds paint.
    explicit ComposedEffect(QWidget* drawn = nullptr, QObject* parent = nullptr)
        : QGraphicsEffect(parent), drawn(drawn) {}

    void setLook(const EffectLook& look);
    const EffectLook& look() const { return shown; }

    // A picture blurred by `radius` device pixels, its transparent edges kept: shrunk and
    // drawn back smoothly, close enough to a Gaussian at these sizes and far cheaper. The
    // picture handed in is let go once shrunk.
    static QPixmap softened(QPixmap picture, double radius);
    // The same blur before it is drawn back: stretched smoothly over the picture's size it is
    // the softened picture, with no picture of the full size made.
    static QPixmap shrunkToBlur(QPixmap picture, double radius);
    // The same inside a clear border for the blur to spread into, `border` pixels of the full
    // size, made at the small size; `placeInBorder` is where the picture lies in it. Stretched
    // so that the place covers the picture's size, it is the softened picture.
    static QPixmap shrunkWithBorder(QPixmap picture, double radius, int border);
    static QRect placeInBorder(QSize picture, double radius, int border);
    // Where a picture holds any paint, in tiles of `tile` device pixels, in the coordinates of
    // the widget it was taken of (its top left at `at`).
    static QRegion paintedTiles(const QPixmap& picture, QPoint at, int tile = 32);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    void drawInPlace(QPainter* painter);
    QPixmap source(QPoint* offset, const QTransform& world);
    // The picture blurred, at the blur's own small size, and `area`, where it is drawn
    // stretched. The picture handed in is let go once it is copied into the blur's border.
    QPixmap blurred(QPixmap picture, QRectF* area);

    QPointer<QWidget> drawn;
    EffectLook shown;
    // How far the look reaches beyond the widget: its blur's step and its move down and up.
    struct Reach {
        int step = 0;
        double down = 0;
        double up = 0;
        friend bool operator==(const Reach&, const Reach&) = default;
    };
    Reach reach;
    // The picture of a pictured look, and its blur at the last step drawn.
    QPixmap picture;
    QPoint pictureAt;
    int pictureStep = -1;
    QPixmap pictureBlurred;
    // Where the picture holds paint: beyond it, with the blur's spread and the move about
    // it, the look draws nothing at any step.
    QRegion picturePainted;
};

} // namespace lumera
