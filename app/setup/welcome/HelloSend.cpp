/*
 * Draws the sending scene in two halves: a terminal column painted by the pane itself, and a card
 * that is a child widget, so that it can blur and move on its own. The demo holds the state; its
 * changed signal reaches followArrival, which moves the status line and the card by two separate
 * motions. Layout follows from the whole prompt's wrapped height, and painting, repaint areas,
 * clicks and accessible parts read the same rect methods. Hiding the pane settles both motions at
 * their end state.
 */
#include "setup/welcome/HelloSend.h"

#include "setup/welcome/HelloBlur.h"
#include "setup/welcome/SpeedFrame.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int count) {
    // Counts graphemes, so a letter with a combining accent is one step though it takes two
    // QString units. toNextBoundary answers -1 past the end, which stops the loop and yields the
    // whole text; a count of 0 yields an empty string.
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
constexpr double sendStatusSeconds = 0.28;
const MotionCurve sendStatusCurve{sendStatusSeconds, {0.2, 0.8}, {0.2, 1.0}};

// The page that arrived, as a card: its label, the page's title and its first lines, the
// first in full ink and the rest softened. Drawn apart so that its blur keeps while it stands.
class SendCard : public QWidget {
public:
    SendCard(bool compact, QWidget* parent) : QWidget(parent), compact(compact) {
        // Clicks on the card go through to the pane underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("From Claude Code: What happens when you press Return"));
    }
    double cardWidth() const { return compact ? 320 : 420; }
    // The card's height: its content and padding.
    double cardHeight() const {
        // Measuring needs a painter, so a one-pixel image lends one; lay then draws in transparent
        // colour and only its height is used.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter measuring(&scratch);
        return lay(measuring, false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the 0.5 pen's width is kept inside, so the outline's outer edge falls on the
        // widget's edge and is not clipped.
        const QRectF card = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        painter.setPen(QPen(Palette::color(Palette::hairline), 0.5));
        painter.setBrush(Palette::color(Palette::paper));
        painter.drawRoundedRect(card, 16, 16);
        lay(painter, true);
    }

private:
    // Lays the content out from the top, drawing it when asked; answers the height taken.
    double lay(QPainter& painter, bool draw) const {
        // Measuring and painting share this one walk, so the height given to the widget matches
        // what paintEvent fills. Wide, the text gets 420 - 2 * 24 = 372 points; compact, 320 - 2 *
        // 16 = 288.
        const double padding = compact ? 16 : 24;
        const double spacing = compact ? 8 : 12;
        const double inner = cardWidth() - 2 * padding;
        const auto colour = [draw](Palette::Member name, double opacity = 1.0) {
            return draw ? Palette::color(name, opacity) : QColor(Qt::transparent);
        };
        const TextStyle caps = TextStyle::caps();
        double y = padding;
        caps.draw(painter, QRectF(padding, y, inner, caps.line), QStringLiteral("From Claude Code"),
                  colour(Palette::muted));
        y += caps.line + spacing;
        const TextStyle title = compact ? HelloPane::display(20, 26) : HelloPane::display(24, 30);
        y += HelloPane::drawWrapped(painter, QRectF(padding, y, inner, title.line * 4),
                                    QStringLiteral("What happens when you press Return"), title, colour(Palette::ink));
        y += spacing;
        const TextStyle page = TextStyle::pageBody().sized(compact ? 14 : 16, compact ? 20 : 23);
        const int lines = compact ? 2 : 3;
        // The gap goes between lines only, and the height drawWrapped answers moves y on, so a
        // line that wraps pushes the next one down.
        for (int i = 0; i < lines; ++i) {
            if (i > 0) y += compact ? 4 : 6;
            y += HelloPane::drawWrapped(painter, QRectF(padding, y, inner, page.line * 4), HelloDemo::lines()[i],
                                        page, colour(Palette::pageText, i == 0 ? 1 : 0.5));
        }
        return y + padding;
    }

    const bool compact;
};

} // namespace

HelloSend::HelloSend(HelloDemo& demo, bool compact, QWidget* parent)
    : HelloPane(demo, compact, parent), card(new SendCard(compact, this)) {
    setAccessibleName(QStringLiteral("Send"));
    card->hide();
    // The direct call brings a new pane to the demo's present state: if the page has already
    // arrived, the pane is not visible yet and its card is put in place without motion.
    connect(&demo, &HelloDemo::changed, this, &HelloSend::followArrival);
    followArrival();
}

QRectF HelloSend::cardRect() const {
    // The card keeps its width at the right; the terminal column takes what is left.
    const auto* shown = static_cast<const SendCard*>(card);
    // The cast relies on the constructor making card a SendCard; nothing replaces it later.
    return {width() - shown->cardWidth(), 0, shown->cardWidth(), shown->cardHeight()};
}

double HelloSend::columnWidth() const {
    // At a width of 1040 the wide column gets 1040 - 420 - 64 = 556 points; at 880 the compact one
    // gets 880 - 320 - 44 = 516.
    return width() - static_cast<const SendCard*>(card)->cardWidth() - (compact ? 44 : 64);
}

void HelloSend::showCard(double shown) {
    cardShown_ = shown;
    // Unseen, the card is not there for a screen reader either.
    card->setVisible(shown > 0);
    // Blur, opacity and drop follow one number: at 0.5 the card has a blur of 3, half its opacity,
    // and sits 6 points low.
    HelloBlur::apply(card, sendCardBlur * (1 - shown), shown, sendCardRise * (1 - shown));
}

void HelloSend::followSent() {
    // Acting only when the sent state flips keeps other changes of the demo from restarting a fade
    // under way.
    if (demo.sent() == statusSending) return;
    statusSending = demo.sent();
    if (statusMotion) statusMotion->stop();
    const double target = statusSending ? 1 : 0;
    if (demo.reduceMotion() || !isVisible()) {
        statusShown_ = target;
        return update(statusArea());
    }
    // Starting from where the line stands lets a fade turn round without a jump: interrupted at
    // 0.4, it goes from 0.4 down to 0, still over the full duration.
    const double from = statusShown_;
    auto* motion = new QVariantAnimation(this);
    motion->setStartValue(0.0);
    motion->setEndValue(1.0);
    motion->setDuration(int(sendStatusSeconds * 1000));
    connect(motion, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& v) {
        statusShown_ = from + (target - from) * sendStatusCurve.value(v.toDouble());
        update(statusArea());
    });
    // The animation deletes itself once stopped, and the QPointer then reads null, so later checks
    // on it hold.
    statusMotion = motion;
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

void HelloSend::followArrival() {
    // This has to come before the early return below: when the prompt is sent but the page has not
    // arrived, cardArriving does not change.
    followSent();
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
    // No layout places the card, and its left edge depends on the pane's width, so it is set again
    // at each resize.
    card->setGeometry(cardRect().toRect());
}

void HelloSend::hideEvent(QHideEvent* event) {
    // Hidden, the card stands where it was going.
    if (cardMotion) {
        // stop() delivers no final value, so the end state is set by hand.
        cardMotion->stop();
        showCard(cardArriving ? 1 : 0);
    }
    if (statusMotion) {
        statusMotion->stop();
        statusShown_ = statusSending ? 1 : 0;
    }
    HelloPane::hideEvent(event);
}

void HelloSend::sceneChanged() {
    // A typed letter draws the prompt again, the arrival the status line; the card is drawn
    // apart, and nothing else of the pane changes.
    if (demo.typed() != drawnTyped) {
        drawnTyped = demo.typed();
        update(promptRect().adjusted(-4, -4, 4, 4).toAlignedRect());
    }
    if (demo.arrived() != drawnArrived) {
        drawnArrived = demo.arrived();
        update(statusArea());
    }
}

QRect HelloSend::statusArea() const { return statusRect().adjusted(-4, -4, 4, 4).toAlignedRect(); }

QRectF HelloSend::replayRect() const {
    const QSizeF cap = Keycap::size(spaceKey);
    return {QPointF(0, height() - cap.height() - 4), cap};
}

TextStyle HelloSend::promptStyle() const { return compact ? display(22, 30) : display(28, 38); }

QRectF HelloSend::promptRect() const {
    const TextStyle prompt = promptStyle();
    const double top = TextStyle::caps().line + (compact ? 8 : 12);
    // The height comes from the whole prompt, not the typed part, so the status line below stays
    // put during typing.
    const double lines = wrappedLines(HelloDemo::prompt(), prompt, columnWidth());
    return {0, top, columnWidth(), lines * prompt.line};
}

QRectF HelloSend::statusRect() const {
    const QRectF prompt = promptRect();
    return {0, prompt.bottom() + (compact ? 8 : 12), columnWidth(), TextStyle::body().line};
}

QString HelloSend::statusText() const {
    return demo.arrived() ? QStringLiteral("Opened in Lumera") : QStringLiteral("Sending to Lumera");
}

std::vector<AccessiblePart> HelloSend::spokenParts() const {
    // The whole prompt, however much of it is typed; the card once it has arrived.
    std::vector<AccessiblePart> parts{spokenText(QStringLiteral("prompt"), HelloDemo::prompt(), promptRect())};
    if (demo.sent()) parts.push_back(spokenText(QStringLiteral("status"), statusText(), statusRect()));
    // pressPart compares this same key, so the two have to change together.
    parts.push_back(spokenButton(QStringLiteral("again"), QStringLiteral("Send again"), replayRect()));
    if (demo.arrived()) parts.push_back(spokenText(QStringLiteral("card"), card->accessibleName(), cardRect()));
    return parts;
}

void HelloSend::pressPart(const QString& key) {
    if (key == QLatin1String("again")) demo.replaySend();
}

void HelloSend::paintEvent(QPaintEvent* event) {
    // All the pane draws lies in its terminal column: the card coming in beside it is drawn
    // again without it.
    if (!event->rect().intersects(QRect(0, 0, int(std::ceil(columnWidth())) + 4, height())))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double left = columnWidth();
    const TextStyle caps = TextStyle::caps();
    const TextStyle body = TextStyle::body();
    caps.draw(painter, QRectF(0, 0, left, caps.line), QStringLiteral("In Claude Code"),
              Palette::color(Palette::muted));

    // The whole prompt is laid out from the start, the untyped rest unseen, so that typing
    // never reflows it.
    const QRectF prompt = promptRect();
    // The demo counts graphemes while drawWrapped takes a length in QString units; the two part as
    // soon as a character needs more than one unit.
    const int typed = int(firstCharacters(HelloDemo::prompt(), demo.typed()).size());
    drawWrapped(painter, prompt, HelloDemo::prompt(), promptStyle(), Palette::color(Palette::ink), typed);

    if (statusShown_ > 0)
        body.draw(painter, statusRect(), QStringLiteral("\u2192  ") + statusText(),
                  Palette::color(Palette::muted, statusShown_));

    const QRectF cap = replayRect();
    Keycap::draw(painter, cap.topLeft(), spaceKey, false);
    body.draw(painter, QRectF(cap.right() + 10, cap.top(), left, cap.height()),
              QStringLiteral("Pages from Claude Code and Codex"), Palette::color(Palette::muted));

}

void HelloSend::mousePressEvent(QMouseEvent* event) {
    // Only the keycap answers a click, not the caption beside it.
    if (replayRect().contains(event->position()))
        demo.replaySend();
}

} // namespace lumera
