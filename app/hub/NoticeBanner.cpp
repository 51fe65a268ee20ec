/*
 * Lays out a notice strip as one row of mark, text and dismiss button, and paints the overlay
 * shown for a file drop. The strip keeps no copy of its state: the label holds the text that
 * setText compares and text returns, and the mark's hidden flag is the record behind marked. A
 * click on the button leaves the strip as the signal dismiss, and nothing here hides the strip, so
 * that falls to whoever connects to it.
 */
#include "hub/NoticeBanner.h"

#include "hub/HubBarButton.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace lumera {

namespace {

// The symbol beside the notice, hidden from accessibility.
class NoticeMark : public QWidget {
public:
    explicit NoticeMark(QWidget* parent) : QWidget(parent) {
        setFixedSize(16, 16);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Icons::draw(painter, QRectF(rect()), QStringLiteral("exclamationmark.circle"),
                    Palette::color(Palette::text), 15);
    }
};

// The dismiss button: the whole 18-point square takes clicks.
class DismissButton : public Pressable {
public:
    explicit DismissButton(NoticeBanner* banner) : Pressable(banner) {
        setFixedSize(NoticeBanner::dismissSide, NoticeBanner::dismissSide);
        setToolTip(QStringLiteral("Dismiss"));
        setAccessibleName(QStringLiteral("Dismiss"));
        setCursor(Qt::PointingHandCursor);
        // Joins one signal to another: the click makes the banner emit dismiss, with no slot
        // between.
        connect(this, &Pressable::clicked, banner, &NoticeBanner::dismiss);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Icons::draw(painter, QRectF(rect()), QStringLiteral("xmark"),
                    Palette::color(hovering() ? Palette::text : Palette::muted), 12);
    }
};

} // namespace

NoticeBanner::NoticeBanner(QWidget* parent) : FloatingStrip(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideMargin, endMargin + 6, sideMargin - 2, endMargin + 6);
    row->setSpacing(8);
    words = new StyledLabel(&TextStyle::body, Palette::text, this);
    words->setMaximumLines(2);
    mark = new NoticeMark(this);
    row->addWidget(mark, 0, Qt::AlignTop);
    // The stretch of 1 gives the text all spare width, while the mark and button stay at the top
    // when the text wraps to a second line.
    row->addWidget(words, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addWidget(new DismissButton(this), 0, Qt::AlignTop);
}

void NoticeBanner::setText(const QString& text) {
    // The same text set twice stops here, so it is not announced to screen readers again.
    if (text == words->text()) return;
    words->setText(text);
    setAccessibleName(text);
    // Screen readers hear each new notice.
    if (QAccessible::isActive() && !text.trimmed().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    // The new text may need one line or two, so the layout around the banner has to ask for its
    // size again.
    updateGeometry();
}

QString NoticeBanner::text() const {
    return words->text();
}

void NoticeBanner::setMarked(bool marked) {
    // A hidden widget gives up its place in the row, so the text moves left into it.
    mark->setVisible(marked);
}

bool NoticeBanner::marked() const {
    // Asks for the mark's own hidden flag, since isVisible would also be false whenever the banner
    // itself is not shown.
    return !mark->isHidden();
}

DropHighlight::DropHighlight(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    auto* label = new Label12(QStringLiteral("Drop to import"), Palette::muted, this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

void DropHighlight::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 400 by 300 overlay gets a frame of 384 by 284 starting at (8, 8).
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::text, 0.05));
    painter.drawRoundedRect(frame, corner, corner);
    QPen dashes(Palette::color(Palette::text), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths: 6 / 1.5 is 4 widths, drawn 6 long, with gaps of 4. A new pen
    // width must change these divisors and the 0.75 below, which is half of it.
    dashes.setDashPattern({6 / 1.5, 4 / 1.5});
    dashes.setMiterLimit(10);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the edge.
    painter.drawRoundedRect(frame.adjusted(0.75, 0.75, -0.75, -0.75), corner - 0.75, corner - 0.75);
}

} // namespace lumera
