/*
 * Fonts, labels and two small widgets from which the pane's head and its source blocks are put
 * together. The style functions build a fresh text style on each call, while code() hands out the
 * shared code font. Colours are looked up by palette member when painting or when the appearance
 * changes, so no widget here holds on to a resolved colour.
 */
#include "detail/SourcePaneParts.h"

#include "detail/DetailLabels.h"
#include "style/Appearance.h"
#include "style/Icons.h"
#include "style/Marks.h"
#include "style/Typography.h"

#include <QHBoxLayout>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace SourcePaneStyles {

namespace {
using DetailLabels::serif;
}

TextStyle claim() {
    return TextStyle::inFace(serif, 15, 22, 400, true);
}
TextStyle place() {
    return TextStyle::inFace(serif, 14, 19, 430);
}
TextStyle passage() {
    return TextStyle::inFace(serif, 14, 20, 400, true);
}

QFont code() {
    return Typography::shared().codeFont(12);
}

// Replaces the label's whole size policy, so one set earlier is lost. Height-for-width lets a
// layout ask for the wrapped height, and the Minimum vertical policy stops it from squeezing the
// label below that height.
StyledLabel* wrapping(StyledLabel* label, int lines) {
    label->setMaximumLines(lines);
    label->setElide(Qt::ElideRight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QLabel* selectable(const QString& text, const QFont& font, Palette::Member color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Must come after the interaction flags: making a QLabel selectable by mouse also gives it
    // click focus, which this takes away again.
    label->setFocusPolicy(Qt::NoFocus);
    followAppearance(label, [label, color] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Palette::color(color));
        label->setPalette(palette);
    });
    return label;
}

} // namespace SourcePaneStyles

SourcePaneButton::SourcePaneButton(const QString& symbol, const QString& label, QWidget* parent)
    : Pressable(parent), symbol(symbol) {
    setFixedSize(28, 28);
    setToolTip(label);
    setAccessibleName(label);
}

void SourcePaneButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, 0.06));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // The icon grows with the body text: a body size of 13 gives a side of 16, and 26 gives 32.
    // The button itself stays 28 by 28.
    const double side = std::round(TextStyle::body().size * 16 / 13);
    Icons::draw(painter, QRectF(rect()), symbol,
                Palette::color(hovering() ? Palette::ink : Palette::muted), side);
}

SourcePaneBadge::SourcePaneBadge(const QString& word, bool bold, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* mark = new ClaudeMark(6, false, Palette::claude, this);
    // The style is handed over as a function, with `bold` copied in because the function can
    // outlive this constructor call.
    auto* words = new StyledLabel(
        [bold] {
            TextStyle style = TextStyle::caps();
            if (bold) style.weight = TextStyle::Weight::bold;
            return style;
        },
        Palette::claude, this);
    words->setText(word);
    words->setElide(Qt::ElideNone);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addWidget(words, 0, Qt::AlignVCenter);
    setAccessibleName(word);
}

} // namespace lumera
