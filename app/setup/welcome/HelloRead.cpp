/*
 * Draws the reading pane and turns presses on it into operations on the demonstration. Each change
 * of the demonstration reaches follow(), which hands the current line to the cord, the note's ink
 * and the figure; their progress is then read back as the pane paints. Painting, hit testing and
 * the screen reader's parts take their places from the same rectangle methods, so what is drawn is
 * also what is pressed. Those rectangles are worked out anew from the pane's size, the figure's
 * geometry and the wrapped text, so none is stored.
 */
#include "setup/welcome/HelloRead.h"

#include "setup/welcome/SpeedFrame.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace lumera {

namespace {

constexpr double guideBar = 3;
constexpr double guideGap = 14;
// aidRect() and the rounded ends of the chosen button both use this height; half of it is the
// corner radius.
constexpr double aidHeight = 30;
constexpr double figureGap = 64, compactFigureGap = 44;
constexpr double figureWidth = 420, compactFigureWidth = 320;

QString aidTitle(HelloDemo::ReadMode mode) {
    return mode == HelloDemo::ReadMode::guide ? QStringLiteral("Guide") : QStringLiteral("Speed read");
}

QString aidKey(HelloDemo::ReadMode mode) {
    return mode == HelloDemo::ReadMode::guide ? QStringLiteral("G") : QStringLiteral("R");
}

} // namespace

HelloRead::HelloRead(HelloDemo& demo, bool compact, QWidget* parent)
    : HelloPane(demo, compact, parent),
      cord(new HelloDrawIn(HelloLines::drawCurve.seconds, &HelloLines::drawCurve, demo.reduceMotion(), this)),
      ink(new HelloDrawIn(HelloLines::inkSeconds, nullptr, demo.reduceMotion(), this)),
      figure_(new HelloFigure(demo.reduceMotion(), demo.clock(), compact ? compactFigureWidth : figureWidth, this)) {
    setAccessibleName(QStringLiteral("Read"));
    // A click on the figure replays its scene and ends the tour; the line stays.
    connect(figure_, &HelloFigure::clicked, &demo, &HelloDemo::replayFigure);
    // A line drawing in or a note inking in is drawn again where it lies, not the whole pane.
    connect(cord, &HelloDrawIn::moved, this, [this] {
        // Takes the bounds of the whole cord, not of the part drawn so far, with 2 to spare on
        // each side for the pen's width and smoothed edges.
        update(cordPath(1).boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect());
    });
    connect(ink, &HelloDrawIn::moved, this, [this] { update(noteRect().toAlignedRect()); });
    // The base class connected to the same signal first, so its repaint is asked for before
    // follow() runs. That repaint is only scheduled, so the paint that comes later already sees
    // the effects started again.
    connect(&demo, &HelloDemo::changed, this, &HelloRead::follow);
    follow();
}

// Runs on every change, also of the mode or the word. The effects ignore an identity they have
// already played, so only a new line restarts the cord and the ink, while a replay restarts the
// figure alone.
void HelloRead::follow() {
    // The cord and the note belong to the current line: a new line draws and inks them again.
    cord->play(demo.line());
    ink->play(demo.line());
    figure_->play(demo.line(), demo.replays());
}

// What the figure and the gap leave over: a full-size pane 900 wide with a figure of 420 has a
// page of 416. A pane too narrow for both gets 0, not a negative width.
double HelloRead::pageWidth() const {
    return std::max(0.0, width() - (compact ? compactFigureGap : figureGap) - figure_->width());
}

void HelloRead::resizeEvent(QResizeEvent* event) {
    // Puts the figure against the right edge: in the 900 wide pane it starts at 416 + 64 = 480. In
    // a pane too narrow it stays at the gap and runs past the edge.
    figure_->move(int(pageWidth() + (compact ? compactFigureGap : figureGap)), 0);
    HelloPane::resizeEvent(event);
}

// Indexed by the page's line number without a check when painting, so the notes keep the order of
// HelloDemo::lines() and there must be one for each line.
const QStringList& HelloRead::lineNotes() {
    static const QStringList notes{
        QStringLiteral("Names are for people. Routers need numbers."),
        QStringLiteral("Neither side sends a page until both have heard each other."),
        QStringLiteral("Anyone on the same Wi-Fi sees only this noise."),
        QStringLiteral("Most pages then ask for dozens more files."),
    };
    return notes;
}

TextStyle HelloRead::pageStyle() const {
    return TextStyle::pageBody().sized(compact ? 17 : 19, compact ? 24 : 28);
}

// Room above the title, the title's line and the gap below it: with a title line of 32, that is 8
// + 32 + 22 = 62, or 52 when compact.
double HelloRead::pageTop() const {
    return 8 + display(26, 32).line + (compact ? 12 : 22);
}

QRectF HelloRead::lineRect(int line) const {
    // Each line of the page wraps within its column and takes its full height.
    const TextStyle page = pageStyle();
    const double width = std::max(1.0, pageWidth() - guideGap);
    // Counts at least one row, so a line never collapses to no height.
    const auto height = [&](int i) {
        return std::max(1, wrappedLines(HelloDemo::lines()[i], page, width)) * page.line;
    };
    double top = pageTop();
    for (int i = 0; i < line; ++i) top += height(i) + (compact ? 4 : 8);
    return {guideGap, top, width, height(line)};
}

QRectF HelloRead::noteRect() const {
    const QRectF shown = figure_->geometry();
    return {shown.left(), shown.bottom() + (compact ? 2 : 8), shown.width(), std::max(0.0, height() - shown.bottom())};
}

// Runs from the middle of the current line's height to the middle of the figure's left side. Its
// ends stand 54 apart, less than the two bends of 30 together, so the control points pass each
// other by 6 and the curve turns steeply between.
QPainterPath HelloRead::cordPath(double drawn) const {
    const QRectF shown = figure_->geometry();
    const QPointF start(shown.left() - 60, lineRect(demo.line()).center().y());
    const QPointF end(shown.left() - 6, shown.center().y());
    return HelloLines::trimmed(HelloLines::cord(start, end), drawn);
}

// Stands the buttons 4 above the pane's bottom edge, so a pane 600 high has them at 566. Each is
// as wide as its title plus 56, which holds the 14 of padding at both ends and the key letter; the
// second begins 6 after the first.
QRectF HelloRead::aidRect(HelloDemo::ReadMode mode) const {
    const TextStyle body = TextStyle::body();
    const double guideWidth = body.width(aidTitle(HelloDemo::ReadMode::guide)) + 56;
    const double speedWidth = body.width(aidTitle(HelloDemo::ReadMode::speed)) + 56;
    const double y = height() - aidHeight - 4;
    if (mode == HelloDemo::ReadMode::guide)
        return {0, y, guideWidth, aidHeight};
    return {guideWidth + 6, y, speedWidth, aidHeight};
}

std::vector<AccessiblePart> HelloRead::spokenParts() const {
    std::vector<AccessiblePart> parts{spokenText(QStringLiteral("title"),
                                                 QStringLiteral("What happens when you press Return"),
                                                 QRectF(0, 8, pageWidth(), display(26, 32).line), QAccessible::Heading)};
    // The figure is one element, its drawn texts none of their own; a press replays it.
    AccessiblePart figure = spokenButton(QStringLiteral("figure"), figure_->accessibleName(), figure_->geometry());
    figure.role = QAccessible::Graphic;
    parts.push_back(std::move(figure));
    for (HelloDemo::ReadMode mode : {HelloDemo::ReadMode::guide, HelloDemo::ReadMode::speed}) {
        // The title serves as the key as well, and pressPart() compares against the same
        // aidTitle(), so the two must change together.
        AccessiblePart aid = spokenButton(aidTitle(mode), aidTitle(mode), aidRect(mode));
        aid.selected = demo.mode() == mode;
        parts.push_back(std::move(aid));
    }
    return parts;
}

void HelloRead::pressPart(const QString& key) {
    if (key == QLatin1String("figure")) return demo.replayFigure();
    for (HelloDemo::ReadMode mode : {HelloDemo::ReadMode::guide, HelloDemo::ReadMode::speed})
        if (key == aidTitle(mode)) return demo.choose(mode);
}

void HelloRead::paintEvent(QPaintEvent* event) {
    // Nothing of the pane lies under its figure, whose frames are drawn again alone.
    if (figure_->geometry().contains(event->rect()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle title = display(26, 32);
    const TextStyle page = pageStyle();
    title.draw(painter, QRectF(0, 8, pageWidth(), title.line), QStringLiteral("What happens when you press Return"),
               Palette::color(Palette::ink));

    if (demo.mode() == HelloDemo::ReadMode::guide) {
        // Every line is drawn, the others faint, so the page keeps its shape as the guide moves;
        // the bar is 4 short of its row at both ends.
        for (int i = 0; i < HelloDemo::lines().size(); ++i) {
            const bool current = i == demo.line();
            const QRectF row = lineRect(i);
            drawWrapped(painter, row, HelloDemo::lines()[i], page,
                        current ? Palette::color(Palette::ink) : Palette::color(Palette::pageText, 0.32));
            if (current) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::color(Palette::point));
                painter.drawRoundedRect(QRectF(0, row.top() + 4, guideBar, row.height() - 8), 1.5, 1.5);
            }
        }
    } else if (!demo.word().isEmpty()) {
        TextStyle frame = TextStyle::pageBody();
        // Sized in proportion to the body text, with 13 as the base: a body size of 16 turns 42
        // into 52 and the line of 80 into 98. Only the size is smaller in a compact pane.
        frame.size = std::round((compact ? 34 : 42) * TextStyle::body().size / 13);
        frame.line = std::round(80 * TextStyle::body().size / 13);
        // Fills the space the four lines take in guide mode, so the word stands at the middle of
        // the page. The two short marks share its centre line, one near the top and one near the
        // bottom.
        const QRectF area(0, pageTop(), pageWidth(), lineRect(3).bottom() - pageTop());
        painter.setPen(QPen(Palette::color(Palette::hairline), 1));
        painter.drawLine(QPointF(area.center().x(), area.top() + 6), QPointF(area.center().x(), area.top() + 16));
        painter.drawLine(QPointF(area.center().x(), area.bottom() - 16), QPointF(area.center().x(), area.bottom() - 6));
        SpeedFrame::draw(painter, area.center(), demo.word(), frame);
    }

    // The current line's note under its figure.
    TextStyle note = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 18, 26, 360)
                         .sized(compact ? 15 : 18, compact ? 21 : 26);
    // The ink's progress is the strength of the colour, so the note fades in where it stands. It
    // is drawn in both modes, the cord only with the guide, where there is a line to run from.
    drawWrapped(painter, noteRect(), lineNotes()[demo.line()], note, Palette::color(Palette::claude, ink->value()));
    if (demo.mode() == HelloDemo::ReadMode::guide) {
        painter.setPen(QPen(Palette::color(Palette::claude, 0.6), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(cordPath(cord->value()));
    }

    // The aid's two buttons and the hint.
    const TextStyle body = TextStyle::body();
    for (HelloDemo::ReadMode mode : {HelloDemo::ReadMode::guide, HelloDemo::ReadMode::speed}) {
        const QRectF button = aidRect(mode);
        const bool chosen = demo.mode() == mode;
        if (chosen) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::chip));
            painter.drawRoundedRect(button, aidHeight / 2, aidHeight / 2);
        }
        body.draw(painter, button.adjusted(14, 0, 0, 0), aidTitle(mode),
                  Palette::color(chosen ? Palette::ink : Palette::muted));
        body.draw(painter, button.adjusted(0, 0, -14, 0), aidKey(mode), Palette::color(Palette::muted),
                  Qt::AlignRight | Qt::AlignVCenter);
    }
    const QRectF speed = aidRect(HelloDemo::ReadMode::speed);
    body.draw(painter, QRectF(speed.right() + 16, speed.top(), 200, speed.height()), QStringLiteral("Space, next"),
              Palette::color(Palette::muted));
}

void HelloRead::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The buttons are tested first and work in both modes; the lines answer only in guide mode,
    // since speed reading does not draw them.
    for (HelloDemo::ReadMode mode : {HelloDemo::ReadMode::guide, HelloDemo::ReadMode::speed})
        if (aidRect(mode).contains(at)) {
            demo.choose(mode);
            return;
        }
    if (demo.mode() != HelloDemo::ReadMode::guide)
        return;
    for (int i = 0; i < HelloDemo::lines().size(); ++i)
        if (lineRect(i).adjusted(-guideGap, 0, 0, 0).contains(at)) {
            demo.pauseGuide();
            demo.goToLine(i);
            return;
        }
}

} // namespace lumera
