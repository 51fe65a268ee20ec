/*
 * Paints the ask scene from HelloDemo's state and sends presses back to it as replays. The demo
 * owns the timing; this pane works out the selection, the menu and the words of the note from its
 * counters and flags at each paint. The same geometry functions serve painting, repaint regions,
 * hit testing and accessibility, so these agree on where a part lies. The one thing animated here
 * is the line to the note, which plays once per opening.
 */
#include "setup/welcome/HelloAsk.h"

#include "setup/welcome/SpeedFrame.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace lumera {

namespace {
const QString explainKey = QStringLiteral("E");
}

HelloAsk::HelloAsk(HelloDemo& demo, bool compact, QWidget* parent)
    : HelloPane(demo, compact, parent),
      noteLine(new HelloDrawIn(HelloLines::drawCurve.seconds, &HelloLines::drawCurve, demo.reduceMotion(), this)) {
    setAccessibleName(QStringLiteral("Ask"));
    // The line drawing in is drawn again where it lies, not the whole pane.
    connect(noteLine, &HelloDrawIn::moved, this, [this] {
        update(noteLinePath(1).boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect());
    });
    // Each opening of the note draws its line in afresh.
    connect(&demo, &HelloDemo::changed, this, [this] {
        // The demo emits changed for each field it alters, so the line is started only when
        // noteOpen() flips to true. A replay closes the note first, which lets the next opening
        // play again.
        if (this->demo.noteOpen() == noteWasOpen)
            return;
        noteWasOpen = this->demo.noteOpen();
        if (noteWasOpen)
            noteLine->play(++openings);
    });
}

QRectF HelloAsk::replayRect() const {
    const QSizeF cap = Keycap::size(explainKey);
    return {QPointF(0, height() - cap.height() - 4), cap};
}

TextStyle HelloAsk::headingStyle() const { return compact ? display(20, 26) : display(24, 30); }

TextStyle HelloAsk::pageStyle() const { return TextStyle::pageBody().sized(compact ? 15 : 18, compact ? 24 : 30); }

// With a heading line of 30 and page lines of 30, the first row starts at 8 + 30 + 16 = 54 and the
// next at 84. Rows take 58% of the width and leave the rest to the note.
QRectF HelloAsk::lineRow(int line) const {
    // The compact page has no room for its heading.
    const double top = compact ? 8 : 8 + headingStyle().line + 16;
    const TextStyle page = pageStyle();
    return {0, top + line * page.line, width() * 0.58, page.line};
}

QRectF HelloAsk::selectionRect() const {
    if (demo.selectedWords() <= 0) return {};
    const QRectF row = lineRow(HelloDemo::askedLine);
    const QStringList words = HelloDemo::wordsOf(HelloDemo::lines()[HelloDemo::askedLine]);
    // The words are joined again with single spaces and measured in the page's style, so the width
    // matches the drawn text only while the lines themselves use single spaces.
    const QString chosen = words.mid(0, demo.selectedWords()).join(QLatin1Char(' '));
    return {row.left() - 2, row.top() + 3, pageStyle().width(chosen) + 4, row.height() - 6};
}

QRectF HelloAsk::menuRect() const {
    // Under the selection, whose left and bottom stand still as it grows.
    const QRectF row = lineRow(HelloDemo::askedLine);
    // The 2 and 3 repeat the insets of selectionRect() and must change with them; 24 moves the
    // menu to the right and 8 leaves a gap below the selection. The 12 in the height gives the
    // keycap 6 above and 6 below.
    return {row.left() - 2 + 24, row.bottom() - 3 + 8, 180, Keycap::size(explainKey).height() + 12};
}

// A null selection would put the start near the pane's top left corner, so paintEvent() tests for
// one first. The end sits level with the middle of the note's caption.
QPainterPath HelloAsk::noteLinePath(double drawn) const {
    const QRectF selection = selectionRect();
    const QRectF note = noteRect();
    const QPointF start(selection.right() + 4, selection.center().y());
    const QPointF end(note.left() - 8, note.top() + TextStyle::caps().line / 2);
    return HelloLines::trimmed(HelloLines::noteLine(start, end), drawn);
}

void HelloAsk::sceneChanged() {
    // The asked line, its menu, the note and the line to it are all that the scene moves.
    QRegion moved(lineRow(HelloDemo::askedLine).adjusted(-4, -2, 4, 2).toAlignedRect());
    moved += menuRect().adjusted(-4, -4, 4, 4).toAlignedRect();
    moved += noteRect().adjusted(-4, -4, 4, 4).toAlignedRect();
    if (demo.selectedWords() > 0) moved += noteLinePath(1).boundingRect().adjusted(-2, -2, 2, 2).toAlignedRect();
    update(moved);
}

QRectF HelloAsk::noteRect() const {
    const double top = compact ? 8 : 8 + headingStyle().line + 16;
    // At a width of 1000 the page ends at 580 and the note runs from 628 to 992. Its top matches
    // that of lineRow(0), so both columns start level.
    const double noteLeft = width() * 0.58 + 48;
    return {noteLeft, top, width() - noteLeft - 8, height() * 0.5};
}

std::vector<AccessiblePart> HelloAsk::spokenParts() const {
    std::vector<AccessiblePart> parts;
    if (!compact)
        parts.push_back(spokenText(QStringLiteral("heading"), QStringLiteral("What happens when you press Return"),
                                   QRectF(0, 8, width() * 0.58, headingStyle().line), QAccessible::Heading));
    // The note is there for a screen reader once its answer is whole and cited.
    if (demo.noteWords() == HelloDemo::answerWords() && demo.cited())
        parts.push_back(spokenText(QStringLiteral("note"), HelloDemo::answer(), noteRect()));
    parts.push_back(spokenButton(QStringLiteral("again"), QStringLiteral("Explain again"), replayRect()));
    return parts;
}

void HelloAsk::pressPart(const QString& key) {
    if (key == QLatin1String("again")) demo.replayAsk();
}

void HelloAsk::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pageWidth = width() * 0.58;
    const TextStyle heading = headingStyle();
    const TextStyle page = pageStyle();
    // The compact page has no room for its heading.
    if (!compact)
        heading.draw(painter, QRectF(0, 8, pageWidth, heading.line),
                     QStringLiteral("What happens when you press Return"), Palette::color(Palette::ink));

    // The page's lines, the asked one selected word by word.
    const QRectF selection = selectionRect();
    for (int i = 0; i < HelloDemo::lines().size(); ++i) {
        const QRectF row = lineRow(i);
        // The tint is painted before the row's words, so that it lies under them.
        if (i == HelloDemo::askedLine && !selection.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::claude, 0.16));
            painter.drawRoundedRect(selection, 3, 3);
        }
        page.draw(painter, row, HelloDemo::lines()[i], Palette::color(Palette::pageText));
    }

    const TextStyle body = TextStyle::body();
    const TextStyle caps = TextStyle::caps();
    if (demo.menuShown() && !selection.isNull()) {
        const QSizeF cap = Keycap::size(explainKey);
        const QRectF menu = menuRect();
        painter.setPen(QPen(Palette::color(Palette::rule), 1));
        painter.setBrush(Palette::color(Palette::card));
        painter.drawRoundedRect(menu, 9, 9);
        body.draw(painter, menu.adjusted(12, 0, 0, 0), QStringLiteral("Explain"), Palette::color(Palette::ink));
        Keycap::draw(painter, QPointF(menu.right() - cap.width() - 8, menu.top() + 6 - (demo.keyDown() ? 0 : 1.5)),
                     explainKey, demo.keyDown());
    }

    // The note in the margin, written word by word, and its line to the selection.
    if (demo.noteOpen()) {
        const QRectF note = noteRect();
        const TextStyle noteStyle = TextStyle::body().sized(compact ? 13 : 15, compact ? 19 : 22);
        const QStringList words = HelloDemo::wordsOf(HelloDemo::answer());
        QString written = words.mid(0, demo.noteWords()).join(QLatin1Char(' '));
        // The no-break space keeps the citation mark on the same line as the last word.
        if (demo.cited())
            written += QStringLiteral("\u00a0\u00b9");
        caps.draw(painter, QRectF(note.left(), note.top(), note.width(), caps.line), QStringLiteral("Claude"),
                  Palette::color(Palette::claude));
        drawWrapped(painter, note.adjusted(0, caps.line + 6, 0, 0), written, noteStyle,
                    Palette::color(Palette::ink));
        if (!selection.isNull()) {
            QPen pen(Palette::color(Palette::claude, 0.8), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            painter.setPen(pen);
            // Clearing the brush keeps the curve from being filled with a colour set earlier.
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(noteLinePath(noteLine->value()));
        }
    }

    const QRectF cap = replayRect();
    Keycap::draw(painter, cap.topLeft(), explainKey, false);
    body.draw(painter, QRectF(cap.right() + 10, cap.top(), pageWidth, cap.height()),
              QStringLiteral("Explain the words selected"), Palette::color(Palette::muted));
}

void HelloAsk::mousePressEvent(QMouseEvent* event) {
    // Only the keycap answers a click, not the words beside it. The "e" key reaches the same
    // replay through HelloDemo::press().
    if (replayRect().contains(event->position()))
        demo.replayAsk();
}

} // namespace lumera
