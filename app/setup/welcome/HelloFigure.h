#pragma once

#include "reader/ReaderClock.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class QAbstractAnimation;

namespace lumera {

// The figure beside the page the demonstration reads: a small network drawing, one scene a
// line (the name looked up, the handshake, the keys agreed, the page fetched). A scene plays
// once in 3.4 s and holds its last frame; a new scene or a new replay plays again. Frames
// are worked out from the elapsed time alone; frames stop once the scene's last element is
// at rest, and nothing ticks once a play has settled, while hidden or under reduce motion
// (which shows each scene's last frame).
class HelloFigure : public QWidget {
    Q_OBJECT
public:
    static constexpr double designWidth = 420;
    static constexpr double designHeight = 270;
    static constexpr double playSeconds = 3.4;

    HelloFigure(bool reduceMotion, std::shared_ptr<ReaderClock> clock, double width,
                QWidget* parent = nullptr);

    // The scene and the demonstration's replay count; either changed plays again.
    void play(int scene, int replays);
    int scene() const { return scene_; }
    bool isSettled() const { return settled_; }
    bool isTicking() const;
    // Whether frames are being drawn: only while something of the scene moves.
    bool isMoving() const;
    // When the last element of a scene comes to rest, in seconds into its play: from then
    // on its frames are its last one.
    static double motionEnds(int scene);
    // Where, in the design's space, anything of a scene moves once its nodes have faded in:
    // the frames between draw again only there.
    static QRectF motionArea(int scene);
    // Where, in the design's space, a scene's lines, packets and labels change between `from`
    // and `to` seconds into its play: within its motion area, and all a frame draws again.
    static std::vector<QRectF> movedArea(int scene, double from, double to);

    // One frame: the scene `elapsed` seconds into its play, its nodes fading from those of
    // `previous`, drawn at `width` (the height follows at 270/420). Given `exposed`, in the
    // design's space, it leaves out the lines, packets and labels that lie outside it.
    static void draw(QPainter& painter, double width, int scene, int previous, double elapsed,
                     bool reduceMotion, const std::vector<QRectF>& exposed = {});
    // The resolver's and the server's strength in a scene.
    static std::pair<double, double> nodeOpacities(int scene);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Play {
        int key = 0;
        int previous = 0;
        double start = 0;
    };
    void startPlay();
    void followTicking();
    // Draws the next frame again where it differs from the last.
    void nextFrame();
    // Draws again where the scene changed between two times of its play.
    void drawMoved(double from, double to);
    double elapsed() const;
    // The time the figure is drawn at: while frames tick, the last frame's, so that a paint
    // that comes late still shows one frame throughout.
    double shownAt() const;

    const bool reduceMotion_;
    std::shared_ptr<ReaderClock> clock_;
    double width_;
    int scene_ = 0;
    int replays_ = 0;
    std::optional<Play> play_;
    bool settled_ = false;
    bool still_ = false; // the scene is at rest, short of settling
    std::optional<double> frameAt_; // the last frame's time, while frames tick
    ReaderTimer settle_;
    ReaderTimer rest_;
    // Frames come on the ticks of the toolkit's animations: the lines and fades moving beside
    // the figure then draw in the same paint of the window as its frame, not in one of their own.
    QAbstractAnimation* frames_;
};

} // namespace lumera
