#include "setup/welcome/HelloAsk.h"

#include "setup/welcome/SpeedFrame.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumera {

namespace {
const QString explainKey = QStringLiteral("E");
}

HelloAsk::HelloAsk(HelloDemo& demo, bool compact, QWidget* parent)
    : HelloPane(demo, compact, parent),
      noteLine(new HelloDrawIn(HelloLines::drawCurve.seconds, &HelloLines::drawCurve, demo.reduceMotion(), this)) {
    setAccessibleName(QStringLiteral("Ask"));
    connect(noteLine, &HelloDrawIn::moved, this, qOverload<>(&QWidget::update));
    // Each opening of the note draws its line in afresh.
    connect(&demo, &HelloDemo::changed, this, [this] {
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

QRectF HelloAsk::noteRect() const {
    const double top = compact ? 8 : 8 + headingStyle().line + 16;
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
    const TextStyle page = TextStyle::pageBody().sized(compact ? 15 : 18, compact ? 24 : 30);
    // The compact page has no room for its heading.
    const double top = compact ? 8 : 8 + heading.line + 16;
    if (!compact)
        heading.draw(painter, QRectF(0, 8, pageWidth, heading.line),
                     QStringLiteral("What happens when you press Return"), Palette::color(Palette::ink));

    // The page's lines, the asked one selected word by word.
    double y = top;
    QRectF selection;
    for (int i = 0; i < HelloDemo::lines().size(); ++i) {
        const QRectF row(0, y, pageWidth, page.line);
        if (i == HelloDemo::askedLine && demo.selectedWords() > 0) {
            const QStringList words = HelloDemo::wordsOf(HelloDemo::lines()[i]);
            const QString chosen = words.mid(0, demo.selectedWords()).join(QLatin1Char(' '));
            selection = QRectF(row.left() - 2, row.top() + 3, page.width(chosen) + 4, page.line - 6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::claude, 0.16));
            painter.drawRoundedRect(selection, 3, 3);
        }
        page.draw(painter, row, HelloDemo::lines()[i], Palette::color(Palette::pageText));
        y += page.line;
    }

    const TextStyle body = TextStyle::body();
    const TextStyle caps = TextStyle::caps();
    if (demo.menuShown() && !selection.isNull()) {
        const QSizeF cap = Keycap::size(explainKey);
        const QRectF menu(selection.left() + 24, selection.bottom() + 8, 180, cap.height() + 12);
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
        if (demo.cited())
            written += QStringLiteral("\u00a0\u00b9");
        caps.draw(painter, QRectF(note.left(), note.top(), note.width(), caps.line), QStringLiteral("Claude"),
                  Palette::color(Palette::claude));
        drawWrapped(painter, note.adjusted(0, caps.line + 6, 0, 0), written, noteStyle,
                    Palette::color(Palette::ink));
        if (!selection.isNull()) {
            const QPointF start(selection.right() + 4, selection.center().y());
            const QPointF end(note.left() - 8, note.top() + caps.line / 2);
            QPen pen(Palette::color(Palette::claude, 0.8), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(HelloLines::trimmed(HelloLines::noteLine(start, end), noteLine->value()));
        }
    }

    const QRectF cap = replayRect();
    Keycap::draw(painter, cap.topLeft(), explainKey, false);
    body.draw(painter, QRectF(cap.right() + 10, cap.top(), pageWidth, cap.height()),
              QStringLiteral("Explain the words selected"), Palette::color(Palette::muted));
}

void HelloAsk::mousePressEvent(QMouseEvent* event) {
    if (replayRect().contains(event->position()))
        demo.replayAsk();
}

} // namespace lumera
