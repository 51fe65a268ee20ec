#pragma once

#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace lumera {

// The guided line of the page, in the coordinates of the view the ruler lies over.
struct GuideLine {
    QRectF rect;
    int glyphs = 0;

    friend bool operator==(const GuideLine& a, const GuideLine& b) {
        return a.rect.x() == b.rect.x() && a.rect.y() == b.rect.y() &&
               a.rect.width() == b.rect.width() && a.rect.height() == b.rect.height() &&
               a.glyphs == b.glyphs;
    }
};

// The guide drawn over the page: everything but the guided line fades, a soft band keeps that
// line at full strength, a quiet marker lies on it, and in timed play a short pacer runs under
// it in the line's time. It lies over the page's reader, takes no pointer events and holds no
// model: the page fills it from the session's guide.
class GuideRuler : public QWidget {
    Q_OBJECT
public:
    // The strength of the page outside the band while the guide is on.
    static constexpr double dimmed = 0.14;
    static constexpr double overhang = 18;
    static constexpr double longestPacer = 96;

    explicit GuideRuler(QWidget* parent = nullptr);

    void update(std::optional<GuideLine> line, double lineHeight, bool timed, int step, double seconds);

    // The shapes, in the ruler's coordinates (pure, for the view and its tests).
    // The band kept clear: `lineHeight` tall, centred on the line; only its top and height count.
    static std::optional<QRectF> band(const std::optional<GuideLine>& line, double lineHeight);
    // The marker on the line: no taller than the line, overhanging it on both sides.
    static QRectF marker(const QRectF& band, const QRectF& line, double lineHeight);
    // The pacer under the line with its head at `head`, its tail at most 96 pt long.
    static QRectF pacer(double head, const QRectF& line);
    // Opacity of the clear band over the feathered span, as (location, opacity) stops.
    static std::vector<std::pair<double, double>> focusStops(double feather, double span);

    bool showsMarker() const;
    bool showsPacer() const;
    // The band as drawn now, held after the guide went off while the page comes back.
    std::optional<QRectF> shownBand() const { return held_; }
    double head() const { return head_; }
    // How much of the fade is on, from 0 (guide off) to 1.
    double presence() const { return presence_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startPacer(double seconds);
    // Where the band, its marker and pacer are drawn now.
    QRegion drawn() const;
    bool reduceMotion() const;

    std::optional<GuideLine> line_;
    double lineHeight_ = 0;
    bool timed_ = false;
    int step_ = 0;
    double head_ = 0;
    std::optional<QRectF> band_;
    std::optional<QRectF> held_;
    double presence_ = 0;
    QPointer<QVariantAnimation> bandMove_;
    QPointer<QVariantAnimation> fade_;
    QPointer<QVariantAnimation> pacer_;
};

} // namespace lumera
