#include "setup/welcome/HelloSend.h"

#include "setup/welcome/HelloBlur.h"
#include "setup/welcome/SpeedFrame.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>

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
constexpr double sendCardSeconds = 0.52;
constexpr double sendCardBlur = 6;
constexpr double sendCardRise = 12;
const MotionCurve sendCardCurve{sendCardSeconds, {0.2, 0.8}, {0.2, 1.0}};

// The page that arrived, as a card; drawn apart so that its blur keeps while it stands.
class SendCard : public QWidget {
public:
    SendCard(bool compact, QWidget* parent) : QWidget(parent), compact(compact) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Palette::color(Palette::rule), 1));
        painter.setBrush(Palette::color(Palette::paper));
        painter.drawRoundedRect(card, 14, 14);
        const QRectF inner = card.adjusted(28, 24, -28, -20);
        const TextStyle caps = TextStyle::caps();
        caps.draw(painter, QRectF(inner.left(), inner.top(), inner.width(), caps.line),
                  QStringLiteral("From Claude Code"), Palette::color(Palette::muted));
        const TextStyle title = compact ? HelloPane::display(20, 26) : HelloPane::display(24, 30);
        double y = inner.top() + caps.line + 10;
        y += paragraph(painter, QRectF(inner.left(), y, inner.width(), title.line * 2),
                       QStringLiteral("What happens when you press Return"), title, Palette::color(Palette::ink));
        const TextStyle page = TextStyle::pageBody().sized(compact ? 14 : 16, compact ? 20 : 23);
        y += 12;
        for (int i = 0; i < 3 && y + page.line <= inner.bottom(); ++i)
            y += paragraph(painter, QRectF(inner.left(), y, inner.width(), inner.bottom() - y),
                           HelloDemo::lines()[i], page, Palette::color(Palette::pageText));
    }

private:
    static double paragraph(QPainter& painter, const QRectF& rect, const QString& text,
                            const TextStyle& style, const QColor& colour) {
        return HelloPane::drawWrapped(painter, rect, text, style, colour);
    }
    const bool compact;
};

} // namespace

HelloSend::HelloSend(HelloDemo& demo, bool compact, QWidget* parent)
    : HelloPane(demo, compact, parent), card(new SendCard(compact, this)) {
    card->hide();
    connect(&demo, &HelloDemo::changed, this, &HelloSend::followArrival);
    followArrival();
}

QRectF HelloSend::cardRect() const {
    const double left = width() * 0.46;
    return {left + 16, 8, width() - left - 24, height() - 24.0};
}

void HelloSend::showCard(double shown) {
    cardShown_ = shown;
    card->setVisible(shown > 0);
    HelloBlur::apply(card, sendCardBlur * (1 - shown), shown, sendCardRise * (1 - shown));
}

void HelloSend::followArrival() {
    if (demo.arrived() == cardArriving) return;
    cardArriving = demo.arrived();
    if (cardMotion) cardMotion->stop();
    const double target = cardArriving ? 1 : 0;
    if (demo.reduceMotion() || !isVisible()) return showCard(target);
    const double from = cardShown_;
    auto* motion = new QVariantAnimation(this);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(int(sendCardSeconds * 1000));
    connect(motion, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& v) {
        showCard(from + (target - from) * sendCardCurve.value(v.toDouble()));
    });
    cardMotion = motion;
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelloSend::resizeEvent(QResizeEvent* event) {
    HelloPane::resizeEvent(event);
    card->setGeometry(cardRect().toRect());
}

void HelloSend::hideEvent(QHideEvent* event) {
    // Hidden, the card stands where it was going.
    if (cardMotion) {
        cardMotion->stop();
        showCard(cardArriving ? 1 : 0);
    }
    HelloPane::hideEvent(event);
}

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

}

void HelloSend::mousePressEvent(QMouseEvent* event) {
    if (replayRect().contains(event->position()))
        demo.replaySend();
}

} // namespace lumera
