#include "setup/welcome/HelloFigure.h"

#include "setup/welcome/HelloLines.h"
#include "setup/welcome/SpeedFrame.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/RowBands.h"
#include "style/TextStyle.h"

#include <QPaintEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>
#include <QAbstractAnimation>
#include <functional>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace lumera {

namespace {

constexpr double crossFadeSeconds = 0.32;
constexpr double labelFadeSeconds = 0.28;
constexpr double dimmed = 0.28;
const MotionCurve lineEase{1, {0.42, 0}, {0.58, 1}};
const MotionCurve packetEase{1, {0.45, 0.05}, {0.55, 0.95}};
const MotionCurve labelEase{1, {0.2, 0.8}, {0.2, 1.0}};

double unit(double value) { return std::clamp(value, 0.0, 1.0); }

struct LaidLabel {
    QString words;
    QFont font;
    std::unique_ptr<QTextLayout> layout;
};

std::vector<LaidLabel>& laidLabels() {
    static std::vector<LaidLabel> laid = [] {
        // Laid out text holds the fonts' engines, which go with the application.
        qAddPostRoutine([] { laidLabels().clear(); });
        return std::vector<LaidLabel>();
    }();
    return laid;
}

// The figure's few labels, each laid out on one line once for its font.
const QTextLayout& laidLabel(const QString& words, const QFont& font) {
    std::vector<LaidLabel>& laid = laidLabels();
    for (const LaidLabel& each : laid)
        if (each.words == words && each.font == font) return *each.layout;
    if (laid.size() >= 64) laid.erase(laid.begin());
    auto layout = std::make_unique<QTextLayout>(words, font);
    // Its glyphs kept too: a layout shapes its text again at each drawing otherwise.
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    laid.push_back({words, font, std::move(layout)});
    return *laid.back().layout;
}

// One element of a frame: what is drawn and when, the shared rules of the figure. Asked for
// what moved instead, a frame draws nothing and collects where its elements changed between
// `since` and `t`.
struct FigureFrame {
    QPainter& painter;
    double t;
    bool reduceMotion;
    // Where the frame is drawn, in the design's space; empty for everywhere.
    const std::vector<QRectF>* exposed = nullptr;
    std::vector<QRectF>* moved = nullptr;
    double since = 0;

    // Whether what is drawn between `start` and `start + duration` is collected as changed;
    // false when drawing. Its bounds are worked out only then.
    bool changes(double start, double duration) const { return moved && since < start + duration && t > start; }

    // Whether an element within `bounds`, changing between `start` and `start + duration`,
    // is drawn; when collecting, it records the bounds of one that changed and draws nothing.
    bool shows(const QRectF& bounds, double start = -1, double duration = 0) const {
        if (moved) {
            if (changes(start, duration)) moved->push_back(bounds);
            return false;
        }
        if (!exposed || exposed->empty()) return true;
        return std::any_of(exposed->begin(), exposed->end(), [&](const QRectF& r) { return r.intersects(bounds); });
    }

    QColor accent() const { return Palette::color(Palette::claude); }

    QPen pen(double width) const {
        QPen line(accent(), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        line.setMiterLimit(10);
        return line;
    }

    // A node's shape: a faint fill, then its outline.
    // Smooth shapes this tall are fills the raster engine shares out to its pool: drawn by
    // bands of rows, they are filled here.
    void node(const QPainterPath& path, double opacity) const {
        painter.save();
        painter.setOpacity(opacity);
        RowBands::draw(
            painter, path.boundingRect().adjusted(-2, -2, 2, 2),
            [&] {
                painter.fillPath(path, Palette::color(Palette::claude, 0.09));
                painter.strokePath(path, pen(1.75));
            },
            RowBands::shapeRows);
        painter.restore();
    }

    // A path that grows from its first point.
    void drawn(const QPainterPath& path, double start, double duration, double width = 1.5) const {
        if (moved && !changes(start, duration)) return;
        if (!shows(path.boundingRect().adjusted(-width - 1, -width - 1, width + 1, width + 1), start, duration)) return;
        const double q = lineEase.value(unit((t - start) / duration));
        if (q <= 0) return;
        const QPainterPath line = HelloLines::trimmed(path, q);
        painter.save();
        RowBands::draw(
            painter, line.boundingRect().adjusted(-width - 1, -width - 1, width + 1, width + 1),
            [&] { painter.strokePath(line, pen(width)); }, RowBands::shapeRows);
        painter.restore();
    }

    void drawnLine(QPointF from, QPointF to, double start, double duration) const {
        if (moved) {
            if (!changes(start, duration)) return;
            // A straight line changes over the stretch it grew by, and the rest of it by a
            // shade or so as it is drawn longer: whole once, when it is done.
            const auto end = [&](double at) {
                return from + (to - from) * lineEase.value(unit((at - start) / duration));
            };
            const bool done = t >= start + duration;
            shows(QRectF(done ? from : end(since), end(t)).normalized().adjusted(-3, -3, 3, 3), start, duration);
            return;
        }
        QPainterPath path(from);
        path.lineTo(to);
        drawn(path, start, duration);
    }

    void chevron(QPointF tip, bool right, double start, double duration) const {
        const double b = right ? -8 : 8;
        QPainterPath path(tip + QPointF(b, -5));
        path.lineTo(tip);
        path.lineTo(tip + QPointF(b, 5));
        drawn(path, start, duration);
    }

    void packet(QPointF from, QPointF to, double start, double duration) const {
        if (moved && !changes(start, duration)) return;
        const auto place = [&](double at) { return from + (to - from) * packetEase.value(unit((at - start) / duration)); };
        // Between two frames a packet leaves one place and takes the next.
        const QRectF bounds = moved ? QRectF(place(since), place(t)).normalized() : QRectF(from, to).normalized();
        if (reduceMotion || !shows(bounds.adjusted(-7, -7, 7, 7), start, duration)) return;
        const double u = unit((t - start) / duration);
        if (u <= 0 || u >= 1) return;
        const QPointF at = place(t);
        painter.save();
        painter.setOpacity(std::min({1.0, u / 0.08, (1 - u) / 0.08}));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::point));
        painter.drawEllipse(QRectF(at.x() - 5.5, at.y() - 5.5, 11, 11));
        painter.restore();
    }

    // A label centred on its point, laid out once: shaping its words again each frame cost
    // as much as drawing the rest of the frame.
    void text(const QString& words, QPointF centre, const QFont& font, const QColor& colour, double opacity,
              double start = -1) const {
        if (moved && !changes(start, labelFadeSeconds)) return;
        const QTextLine line = laidLabel(words, font).lineAt(0);
        const QSizeF size(line.naturalTextWidth(), line.height());
        if (!shows(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size).adjusted(-3, -3, 3, 3), start,
                   labelFadeSeconds))
            return;
        painter.save();
        painter.setOpacity(opacity);
        painter.setPen(colour);
        laidLabel(words, font).draw(&painter, centre - QPointF(line.naturalTextWidth() / 2, line.height() / 2));
        painter.restore();
    }

    double fadeIn(double start) const { return labelEase.value(unit((t - start) / labelFadeSeconds)); }

    // The font is asked for only where the label is drawn or changes.
    void label(const QString& words, QPointF centre, double start, QFont (*font)()) const {
        if (moved && !changes(start, labelFadeSeconds)) return;
        text(words, centre, font(), accent(), fadeIn(start), start);
    }
};

// Fonts as written: no capitals and no tracking of the styles they come from.
QFont asWritten(QFont font) {
    font.setCapitalization(QFont::MixedCase);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

QFont labelFont() { return asWritten(TextStyle::caps().font()); }
QFont addressFont() { return asWritten(TextStyle::caps().sized(15).font()); }
QFont wordmarkFont() {
    return asWritten(TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 13.5, 18, 430).font());
}

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath segment(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

void drawNodes(const FigureFrame& f, double resolver, double server) {
    QPainterPath mac = rounded({32, 150, 56, 38}, 4);
    mac.addPath(segment({22, 196}, {98, 196}));
    f.node(mac, 1);
    f.text(QStringLiteral("Your computer"), {60, 214}, labelFont(), f.accent(), 1);

    QPainterPath resolverPath = rounded({176, 18, 68, 50}, 6);
    resolverPath.addPath(segment({188, 34}, {232, 34}));
    resolverPath.addPath(segment({188, 44}, {232, 44}));
    resolverPath.addPath(segment({188, 54}, {214, 54}));
    f.node(resolverPath, resolver);
    f.text(QStringLiteral("Resolver"), {280, 43}, labelFont(), f.accent(), resolver);

    QPainterPath serverPath = rounded({332, 146, 56, 22}, 4);
    serverPath.addPath(rounded({332, 174, 56, 22}, 4));
    f.node(serverPath, server);
    f.painter.save();
    f.painter.setOpacity(server);
    f.painter.setPen(Qt::NoPen);
    f.painter.setBrush(f.accent());
    f.painter.drawEllipse(QRectF(374, 155, 4, 4));
    f.painter.drawEllipse(QRectF(374, 183, 4, 4));
    f.painter.restore();
    f.text(QStringLiteral("Server"), {360, 214}, labelFont(), f.accent(), server);
}

// The nodes as they stand once a play's cross-fade is over, drawn once for each look: they
// hold still for the rest of the play while all else moves over them, and drawing their
// outlines and labels again each frame cost more than the rest of the frame.
struct StillNodes {
    QPixmap picture;
    double width = 0;
    double ratio = 0;
    double resolver = 0;
    double server = 0;
    QRgb accent = 0;
    QFont font;
};

std::vector<StillNodes>& stillNodes() {
    static std::vector<StillNodes> kept = [] {
        // Pictures go before the application does.
        qAddPostRoutine([] { stillNodes().clear(); });
        return std::vector<StillNodes>();
    }();
    return kept;
}

// Draws the nodes from a picture where the painter sets them on whole pixels; false where it
// cannot, or when the nodes are still fading.
bool drawStillNodes(QPainter& painter, double width, double resolver, double server, bool reduceMotion) {
    const auto still = [](double opacity) { return opacity == 1.0 || opacity == dimmed; };
    const QTransform& placed = painter.transform();
    if (!still(resolver) || !still(server) || !painter.device() || placed.type() > QTransform::TxTranslate ||
        placed.dx() != std::round(placed.dx()) || placed.dy() != std::round(placed.dy()))
        return false;
    const double ratio = painter.device()->devicePixelRatioF();
    const QRgb accent = Palette::color(Palette::claude).rgba();
    const QFont font = labelFont();
    std::vector<StillNodes>& kept = stillNodes();
    auto found = std::find_if(kept.begin(), kept.end(), [&](const StillNodes& each) {
        return each.width == width && each.ratio == ratio && each.resolver == resolver && each.server == server &&
               each.accent == accent && each.font == font;
    });
    if (found == kept.end()) {
        if (kept.size() >= 4) kept.erase(kept.begin());
        StillNodes made{QPixmap(QSize(int(std::ceil(width * ratio)),
                                      int(std::ceil(width * HelloFigure::designHeight / HelloFigure::designWidth * ratio)))),
                        width, ratio, resolver, server, accent, font};
        made.picture.setDevicePixelRatio(ratio);
        made.picture.fill(Qt::transparent);
        QPainter drawing(&made.picture);
        drawing.setRenderHint(QPainter::Antialiasing);
        drawing.scale(width / HelloFigure::designWidth, width / HelloFigure::designWidth);
        drawNodes(FigureFrame{drawing, HelloFigure::playSeconds, reduceMotion}, resolver, server);
        drawing.end();
        kept.push_back(std::move(made));
        found = kept.end() - 1;
    }
    painter.drawPixmap(QPointF(0, 0), found->picture);
    return true;
}

void drawLookup(const FigureFrame& f) {
    f.drawnLine({100, 148}, {176, 70}, 0, 0.5);
    f.packet({100, 148}, {176, 70}, 0.12, 0.62);
    f.label(QStringLiteral("example.org?"), {90, 100}, 0.3, labelFont);
    f.drawnLine({186, 74}, {110, 152}, 0.9, 0.5);
    f.packet({186, 74}, {110, 152}, 1.0, 0.62);
    f.label(QStringLiteral("192.0.2.10"), {226, 124}, 1.5, addressFont);
}

void drawHandshake(const FigureFrame& f) {
    struct Message {
        const char* label;
        double y;
        bool toServer;
    };
    constexpr Message messages[] = {{"SYN", 126, true}, {"SYN-ACK", 175, false}, {"ACK", 224, true}};
    for (int i = 0; i < 3; ++i) {
        const Message& m = messages[i];
        const double a = 0.82 * i;
        const QPointF from(m.toServer ? 104 : 316, m.y);
        const QPointF to(m.toServer ? 316 : 104, m.y);
        f.drawnLine(from, to, a, 0.64);
        f.packet(from, to, a, 0.68);
        f.chevron(to, m.toServer, a + 0.56, 0.12);
        f.label(QString::fromLatin1(m.label), {210, m.y - 12}, a + 0.2, labelFont);
    }
}

void drawLanes(const FigureFrame& f, double start, double duration, double stagger) {
    f.drawnLine({104, 158}, {316, 158}, start, duration);
    f.drawnLine({104, 192}, {316, 192}, start + stagger, duration);
}

void drawKeys(const FigureFrame& f) {
    drawLanes(f, 0, 0.56, 0.12);
    QPainterPath lock = rounded({197, 116, 26, 20}, 4);
    lock.moveTo(203, 116);
    lock.lineTo(203, 110);
    lock.arcTo(QRectF(203, 103, 14, 14), 180, -180);
    lock.lineTo(217, 116);
    f.drawn(lock, 0.64, 0.36, 1.75);
    f.packet({104, 175}, {316, 175}, 0.8, 0.76);
    f.label(QStringLiteral("7f a9 c2 01 e8 5d"), {210, 175}, 0.9, labelFont);
}

void drawWordmark(const FigureFrame& f);

void drawRequest(const FigureFrame& f) {
    if (f.shows({102, 156, 216, 38})) {
        f.painter.save();
        f.painter.setOpacity(0.4);
        QPen faint(f.accent(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        f.painter.setPen(faint);
        f.painter.drawLine(QPointF(104, 158), QPointF(316, 158));
        f.painter.drawLine(QPointF(104, 192), QPointF(316, 192));
        f.painter.restore();
    }
    f.label(QStringLiteral("GET /"), {210, 142}, 0.1, labelFont);
    f.packet({104, 175}, {316, 175}, 0.16, 0.72);
    f.label(QStringLiteral("200 OK"), {210, 208}, 1.0, labelFont);
    f.packet({316, 175}, {104, 175}, 1.02, 0.72);
    f.drawn(rounded({22, 50, 76, 80}, 4), 1.76, 0.42);

    drawWordmark(f);
    const double lineEnds[] = {86, 86, 70};
    for (int i = 0; i < 3; ++i)
        f.drawnLine({34, 92.0 + 12 * i}, {lineEnds[i], 92.0 + 12 * i}, 2.26 + 0.09 * i, 0.24);
}

// The wordmark on the fetched page, its focal letter in orange-red as on the welcome's title.
void drawWordmark(const FigureFrame& f) {
    if (f.moved && !f.changes(2.1, labelFadeSeconds)) return;
    const QString name = QStringLiteral("Lumera");
    const int focal = SpeedFrame::focalIndex(name);
    const QFont font = wordmarkFont();
    const QFontMetricsF metrics(font);
    const QString before = name.left(focal), letter = name.mid(focal, 1), after = name.mid(focal + 1);
    double x = 60 - metrics.horizontalAdvance(name) / 2;
    const double baseline = 72 + (metrics.ascent() - metrics.descent()) / 2;
    const QRectF wordmark(x - 3, baseline - metrics.ascent() - 3, metrics.horizontalAdvance(name) + 6,
                          metrics.height() + 6);
    if (f.shows(wordmark, 2.1, labelFadeSeconds)) {
        f.painter.save();
        f.painter.setOpacity(f.fadeIn(2.1));
        for (const auto& [part, member] : {std::pair{before, Palette::ink}, std::pair{letter, Palette::point},
                                           std::pair{after, Palette::ink}}) {
            f.painter.setPen(Palette::color(member));
            const QTextLayout& laid = laidLabel(part, font);
            laid.draw(&f.painter, QPointF(x, baseline - laid.lineAt(0).ascent()));
            x += metrics.horizontalAdvance(part);
        }
        f.painter.restore();
    }
}

// Ticks for as long as it runs, once at each step of the toolkit's animations.
class FrameTicks : public QAbstractAnimation {
public:
    FrameTicks(std::function<void()> tick, QObject* parent) : QAbstractAnimation(parent), tick(std::move(tick)) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { tick(); }

private:
    std::function<void()> tick;
};

} // namespace

HelloFigure::HelloFigure(bool reduceMotion, std::shared_ptr<ReaderClock> clock, double width, QWidget* parent)
    : QWidget(parent), reduceMotion_(reduceMotion), clock_(std::move(clock)), width_(width),
      frames_(new FrameTicks([this] { nextFrame(); }, this)) {
    setAccessibleName(QStringLiteral("Figure for this sentence"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize HelloFigure::sizeHint() const {
    return {int(std::ceil(width_)), int(std::ceil(width_ * designHeight / designWidth))};
}

std::pair<double, double> HelloFigure::nodeOpacities(int scene) {
    return scene == 0 ? std::pair{1.0, dimmed} : std::pair{dimmed, 1.0};
}

void HelloFigure::play(int scene, int replays) {
    const bool same = play_ && play_->key == scene * 1000 + replays;
    scene_ = scene;
    replays_ = replays;
    if (!same && isVisible()) startPlay();
    update();
}

double HelloFigure::motionEnds(int scene) {
    // The last element of each scene's drawing below: a label's fade, a packet, a line.
    switch (scene) {
    case 0: return 1.5 + labelFadeSeconds;
    case 1: return 0.82 * 2 + 0.68;
    case 2: return 0.8 + 0.76;
    default: return 2.26 + 0.09 * 2 + 0.24;
    }
}

QRectF HelloFigure::motionArea(int scene) {
    // The lines, packets, chevrons and labels of each scene's drawing below, with room for
    // their pens and the labels' widths.
    switch (scene) {
    case 0: return {20, 56, 280, 108};
    case 1: return {96, 104, 228, 130};
    case 2: return {96, 98, 228, 100};
    default: return {16, 44, 308, 172};
    }
}

void HelloFigure::nextFrame() {
    const double now = elapsed();
    const std::optional<double> last = std::exchange(frameAt_, now);
    // While the nodes fade, the whole figure changes; from a scene whose nodes look the same,
    // nothing fades.
    if (!play_ || !last ||
        (*last < crossFadeSeconds && nodeOpacities(play_->previous) != nodeOpacities(scene_)))
        return update();
    drawMoved(*last, now);
}

void HelloFigure::drawMoved(double from, double to) {
    const double scale = width_ / designWidth;
    QRegion region;
    for (const QRectF& area : movedArea(scene_, from, to))
        region += QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1);
    if (!region.isEmpty()) update(region);
}

double HelloFigure::shownAt() const {
    if (frameAt_ && isMoving() && play_ && play_->key == scene_ * 1000 + replays_) return *frameAt_;
    return elapsed();
}

void HelloFigure::startPlay() {
    const int key = scene_ * 1000 + replays_;
    const int previous = play_ ? play_->key / 1000 : scene_;
    play_ = Play{key, previous, clock_->uptime()};
    settled_ = false;
    still_ = false;
    frameAt_.reset();
    // The nodes' cross-fade is over before any scene's last element; a frame past the end,
    // so the last drawn is the last frame itself.
    const double rest = std::max(crossFadeSeconds, motionEnds(scene_)) + 0.02;
    rest_.start(*clock_, play_->start + rest, [this] {
        still_ = true;
        followTicking();
        // The last frame: what changed since the one before.
        if (const std::optional<double> last = std::exchange(frameAt_, std::nullopt))
            drawMoved(*last, playSeconds);
        else
            update();
    });
    settle_.start(*clock_, play_->start + playSeconds, [this] {
        settled_ = true;
        followTicking();
        // At rest the last frame is the settled one, already drawn.
        if (!still_) update();
    });
    followTicking();
}

void HelloFigure::followTicking() {
    const bool ticking = !settled_ && !still_ && !reduceMotion_ && isVisible() && play_;
    if (ticking && !isMoving()) frames_->start();
    if (!ticking) frames_->stop();
}

bool HelloFigure::isTicking() const {
    return isMoving() || settle_.isPending() || rest_.isPending();
}

bool HelloFigure::isMoving() const { return frames_->state() == QAbstractAnimation::Running; }

double HelloFigure::elapsed() const {
    if (reduceMotion_) return playSeconds;
    if (!play_ || play_->key != scene_ * 1000 + replays_) return 0;
    if (settled_) return playSeconds;
    return std::max(0.0, clock_->uptime() - play_->start);
}

namespace {

void drawScene(const FigureFrame& f, int scene) {
    switch (scene) {
    case 0: drawLookup(f); break;
    case 1: drawHandshake(f); break;
    case 2: drawKeys(f); break;
    default: drawRequest(f); break;
    }
}

} // namespace

std::vector<QRectF> HelloFigure::movedArea(int scene, double from, double to) {
    std::vector<QRectF> moved;
    // Nothing is drawn: each element only says where it changed.
    QPainter none;
    drawScene(FigureFrame{none, to, false, nullptr, &moved, from}, scene);
    return moved;
}

void HelloFigure::draw(QPainter& painter, double width, int scene, int previous, double elapsed,
                       bool reduceMotion, const std::vector<QRectF>& exposed) {
    const double t = reduceMotion ? playSeconds : elapsed;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const auto from = nodeOpacities(previous), to = nodeOpacities(scene);
    const double p = unit(t / crossFadeSeconds);
    const auto fade = [p](double from, double to) { return p >= 1 ? to : from + (to - from) * p; };
    const double resolver = fade(from.first, to.first), server = fade(from.second, to.second);
    const bool still = drawStillNodes(painter, width, resolver, server, reduceMotion);
    painter.scale(width / designWidth, width / designWidth);
    const FigureFrame f{painter, t, reduceMotion, &exposed};
    if (!still) drawNodes(FigureFrame{painter, t, reduceMotion}, resolver, server);
    drawScene(f, scene);
    painter.restore();
}

void HelloFigure::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const bool current = play_ && play_->key == scene_ * 1000 + replays_;
    const double scale = width_ / designWidth;
    std::vector<QRectF> exposed;
    for (const QRect& area : event->region())
        exposed.push_back(QRectF(QPointF(area.topLeft()) / scale, QSizeF(area.size()) / scale).adjusted(-1, -1, 1, 1));
    draw(painter, width_, scene_, current ? play_->previous : scene_, shownAt(), reduceMotion_, exposed);
}

void HelloFigure::mousePressEvent(QMouseEvent*) { emit clicked(); }

void HelloFigure::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A play cut short by hiding starts again: its wait for the end was dropped.
    if (!play_ || play_->key != scene_ * 1000 + replays_ || !settled_) startPlay();
    followTicking();
}

void HelloFigure::hideEvent(QHideEvent* event) {
    // Unseen, nothing runs; the play left unfinished never settles, as when cancelled.
    settle_.cancel();
    rest_.cancel();
    frames_->stop();
    QWidget::hideEvent(event);
}

} // namespace lumera
