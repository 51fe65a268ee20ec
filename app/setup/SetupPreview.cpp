/*
 * Builds the column that illustrates one setup step, and paints the miniature page used for the
 * page step. SetupPreview picks its widgets once, in its constructor, from the step, the host and
 * the stored reading aid; it does not follow later changes to them. SampleMiniPage does follow: it
 * repaints whenever the shared Typography reports a change and asks it again for face and size.
 * Its painting runs downwards, each paragraph answering the y at which the next one starts.
 */
#include "setup/SetupPreview.h"

#include "settings/Keycaps.h"
#include "settings/Preferences.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "setup/SampleDocument.h"
#include "setup/SetupLook.h"
#include "style/Faces.h"
#include "style/Labels.h"
#include "style/Typography.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {

const QString sectionTitle = QStringLiteral("How a payment becomes a receipt");
const QString sectionBody =
    QStringLiteral("When a customer pays, the payment provider calls our notification endpoint with a short message "
                   "that says which payment succeeded. The endpoint does three things in order: it marks the order "
                   "as paid, puts a receipt email in the outgoing mail queue, and answers the provider with a "
                   "success status. The provider expects that answer within ten seconds.");

// A chosen family wins over the reading face; the face's regular font is used only when no family
// is set. Both ways give the same point size.
QFont readingFont(double size) {
    Typography& type = Typography::shared();
    if (auto family = type.readingFamily()) {
        QFont font(*family);
        font.setPointSizeF(size);
        return font;
    }
    return Faces::font(type.readingFonts().regular, true, size);
}

StyledLabel* note(const QString& text, QWidget* parent) {
    auto* label = new StyledLabel(&TextStyle::small, Palette::muted, parent);
    label->setText(text);
    SettingsLook::wrap(label, 2);
    return label;
}

// Lays a paragraph out within `width` from `top`; answers where it ends.
double paragraph(QPainter& painter, const QString& text, const QFont& font, double width, double top,
                 double line, double left) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    // y counts in the painter's coordinates, while line positions count from the layout's own
    // origin, hence y - top below. Three lines of 24 from a top of 28 end at 100, whatever the
    // font's own height is.
    double y = top;
    while (true) {
        QTextLine each = layout.createLine();
        // An invalid line means the text is used up; an empty text can therefore not loop for
        // ever.
        if (!each.isValid()) break;
        // The width has to be set before the next createLine, which goes on where this line broke.
        each.setLineWidth(width);
        each.setPosition(QPointF(0, y - top));
        y += line;
    }
    layout.endLayout();
    // Half of the spare leading goes above the glyphs: a line of 24 with a font height of 20 moves
    // the text down by 2. The returned y leaves this shift out, so spacing between blocks depends
    // on line heights alone.
    layout.draw(&painter, QPointF(left, top + (line - QFontMetricsF(font).height()) / 2));
    return y;
}

} // namespace

SampleMiniPage::SampleMiniPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SampleMiniPage"));
    setAccessibleName(QStringLiteral("Sample page"));
    // Typography is shared and outlives this page; the connection ends with the page. qOverload
    // picks the update() without arguments.
    connect(&Typography::shared(), &Typography::changed, this, qOverload<>(&QWidget::update));
}

QSize SampleMiniPage::sizeHint() const { return QSize(SetupLook::column, tallest); }

void SampleMiniPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel outline on whole pixels: at a width of 440 the card
    // runs from 0.5 to 439.5 and its left edge covers 0 to 1.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Palette::color(Palette::faint), 1));
    painter.setBrush(Palette::color(Palette::paper));
    painter.drawRoundedRect(card, 10, 10);
    // Text that runs past the card's height is cut here, inside the outline, instead of being
    // measured beforehand.
    painter.setClipRect(card.adjusted(1, 1, -1, -1));

    const double inset = 32;
    // A 440-pixel column gives a card of 439 and a text width of 375.
    const double width = card.width() - 2 * inset;
    const double size = Typography::shared().readingSize();
    double y = 28;
    const TextStyle caps = TextStyle::caps();
    const QString count = QStringLiteral("1/3");
    caps.draw(painter, QRectF(inset, y, width, 16), count, Palette::color(Palette::point));
    // The title starts 8 pixels after the measured count, so a wider count pushes it along.
    caps.draw(painter, QRectF(inset + caps.width(count) + 8, y, width, 16), SampleDocument::title.toUpper(),
              Palette::color(Palette::muted));
    y += 30;
    painter.setPen(Palette::color(Palette::pageText));
    QFont title = readingFont(size * 1.45);
    // At a reading size of 20 the title is set in 29 on lines of 36.25, with 16 below it; the body
    // follows on lines of 32.
    y = paragraph(painter, sectionTitle, title, width, y, size * 1.45 * 1.25, inset) + size * 0.8;
    y = paragraph(painter, sectionBody, readingFont(size), width, y, size * 1.6, inset);

    // The page goes on below: its last part fades into the card.
    const double fade = card.height() * 0.15;
    // Both ends of the gradient use the paper colour and differ only in alpha, so the text fades
    // without a tint. At a card height of 379 the fade covers the lowest 56.85 pixels.
    QLinearGradient wash(0, card.bottom() - fade, 0, card.bottom());
    QColor paper = Palette::color(Palette::paper);
    paper.setAlphaF(0);
    wash.setColorAt(0, paper);
    paper.setAlphaF(1);
    wash.setColorAt(1, paper);
    painter.fillRect(QRectF(card.left(), card.bottom() - fade, card.width(), fade), wash);
    // The wash has painted over the rounded bottom corners of the outline, so the outline is drawn
    // again. The clip must go first, since the edge lies outside it, and the brush must be empty
    // or the card would cover the text.
    painter.setClipping(false);
    painter.setPen(QPen(Palette::color(Palette::faint), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, 10, 10);
}

// Any other value, an empty one included, gets the plain page line.
QString SetupPreview::aidNote(const QString& aid) {
    if (aid == QLatin1String("guide")) return QStringLiteral("Opens with Guide: one line at a time.");
    if (aid == QLatin1String("speed")) return QStringLiteral("Opens in Speed read: frames of one to three words.");
    return QStringLiteral("Opens on the page.");
}

SetupPreview::SetupPreview(SetupStep step, SettingsHost& host, Preferences& preferences, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("SetupPreview"));
    setFixedWidth(SetupLook::column);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    switch (step) {
    case SetupStep::agents:
        // The host may have no agents preview; the column then holds only the stretch.
        if (QWidget* agents = host.makeAgentsPreview(this)) stack->addWidget(agents);
        break;
    case SetupStep::page: {
        stack->addWidget(new Label12(QStringLiteral("Preview"), Palette::muted, this));
        stack->addSpacing(12);
        auto* page = new SampleMiniPage(this);
        page->setFixedHeight(SampleMiniPage::tallest);
        stack->addWidget(page);
        stack->addSpacing(12);
        stack->addWidget(note(aidNote(rawValue(preferences.readingAid())), this));
        break;
    }
    case SetupStep::capture: {
        stack->addWidget(new Label12(QStringLiteral("Read selection"), Palette::muted, this));
        stack->addSpacing(12);
        auto* caps = new Keycaps(this);
        caps->setDisplay(host.combo(SettingsHost::Shortcut::selection).display());
        stack->addWidget(caps, 0, Qt::AlignLeft);
        stack->addSpacing(10);
        // Accessibility is asked once, while the column is built; a later grant shows only in a
        // newly built preview.
        stack->addWidget(note(host.accessibilityTrusted() ? QStringLiteral("In any app, after selecting text.")
                                                          : QStringLiteral("Needs Accessibility."),
                              this));
        stack->addSpacing(28);
        stack->addWidget(new Label12(QStringLiteral("Also"), Palette::muted, this));
        stack->addSpacing(10);
        stack->addWidget(note(QStringLiteral("Drop a file or link on the window."), this));
        break;
    }
    // These two steps have nothing to preview and leave the column empty.
    case SetupStep::welcome:
    case SetupStep::ready: break;
    }
    // Takes up the spare height, so that the content stays at the top.
    stack->addStretch(1);
}

} // namespace lumera
