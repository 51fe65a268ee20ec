#include "setup/welcome/HelloSend.h"

#include "setup/welcome/SpeedFrame.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace lumera {

namespace {

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    for (int i = 0; i < count && end >= 0; ++i)
        end = int(finder.toNextBoundary());
    return end < 0 ? text : text.left(end);
}

const QString spaceKey = QStringLiteral("Space");

} // namespace

QRectF HelloSend::replayRect() const {
    const QSizeF cap = Keycap::size(spaceKey);
    return {QPointF(0, height() - cap.height() - 4), cap};
}

void HelloSend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = width() * 0.46;
    const TextStyle caps = TextStyle::caps();
    const TextStyle body = TextStyle::body();
    caps.draw(painter, QRectF(0, 8, left, caps.line), QStringLiteral("In Claude Code"),
              Palette::color(Palette::muted));

    // The whole prompt is laid out from the start, the untyped rest unseen, so that typing
    // never reflows it.
    const TextStyle prompt = compact ? display(22, 30) : display(28, 38);
    const QRectF promptRect(0, 8 + caps.line + 12, left - 24, prompt.line * 4);
    const int typed = int(firstCharacters(HelloDemo::prompt(), demo.typed()).size());
    drawWrapped(painter, promptRect, HelloDemo::prompt(), prompt, Palette::color(Palette::ink), typed);

    if (demo.sent()) {
        const QString status = demo.arrived() ? QStringLiteral("\u2192  Opened in Lumera")
                                              : QStringLiteral("\u2192  Sending to Lumera");
        body.draw(painter, QRectF(0, promptRect.top() + prompt.line * 3 + 16, left, body.line), status,
                  Palette::color(Palette::muted));
    }

    const QRectF cap = replayRect();
    Keycap::draw(painter, cap.topLeft(), spaceKey, false);
    body.draw(painter, QRectF(cap.right() + 10, cap.top(), left, cap.height()),
              QStringLiteral("Pages from Claude Code and Codex"), Palette::color(Palette::muted));

    if (!demo.arrived())
        return;
    const QRectF card(left + 16, 8, width() - left - 24, height() - 24);
    painter.setPen(QPen(Palette::color(Palette::rule), 1));
    painter.setBrush(Palette::color(Palette::paper));
    painter.drawRoundedRect(card, 14, 14);
    const QRectF inner = card.adjusted(28, 24, -28, -20);
    caps.draw(painter, QRectF(inner.left(), inner.top(), inner.width(), caps.line),
              QStringLiteral("From Claude Code"), Palette::color(Palette::muted));
    const TextStyle title = compact ? display(20, 26) : display(24, 30);
    double y = inner.top() + caps.line + 10;
    y += drawWrapped(painter, QRectF(inner.left(), y, inner.width(), title.line * 2),
                     QStringLiteral("What happens when you press Return"), title, Palette::color(Palette::ink));
    const TextStyle page = TextStyle::pageBody().sized(compact ? 14 : 16, compact ? 20 : 23);
    y += 12;
    for (int i = 0; i < 3 && y + page.line <= inner.bottom(); ++i)
        y += drawWrapped(painter, QRectF(inner.left(), y, inner.width(), inner.bottom() - y),
                         HelloDemo::lines()[i], page, Palette::color(Palette::pageText));
}

void HelloSend::mousePressEvent(QMouseEvent* event) {
    if (replayRect().contains(event->position()))
        demo.replaySend();
}

} // namespace lumera
