/*
 * Shows one block as a centred card: a caption, a body and a hint on how to continue. The body
 * depends on the block's kind: code and tables become a panel cut to the rows that fit, and other
 * kinds become a few lines of text, an image giving its alternative text. fill() makes the body in
 * the constructor and, for code and tables, again at each resize, because only their row count
 * depends on the height.
 */
#include "aids/SpeedReadCard.h"

#include "style/Labels.h"
#include "style/Typography.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

constexpr double panelRadius = 10;
constexpr double panelPadding = 12;
constexpr double columnGap = 16;
constexpr double rowGap = 4;

// Empty parts are kept, so blank code lines stay, and an empty text still gives one line.
QStringList linesOf(const QString& text) { return text.split(QLatin1Char('\n')); }

// Scaled with the interface size: 13 gives size 15 on a line of 22, and 16 gives 18 on a line of
// 27.
TextStyle cardSerif() {
    const double base = Typography::shared().interfaceSize();
    TextStyle style;
    style.size = std::round(base * 15 / 13);
    style.line = std::round(base * 22 / 13);
    style.face = QStringLiteral("SourceSerif4Roman-Regular");
    style.oldStyle = true;
    style.axisWeight = 400;
    return style;
}

TextStyle imageStyle() {
    TextStyle style;
    style.size = std::round(Typography::shared().interfaceSize() * 15 / 13);
    style.line = std::round(style.size * 1.4);
    style.face = Typography::shared().readingFonts().regular;
    return style;
}

// A fixed size, unlike the card's text styles, which follow the interface size.
QFont codeFont() {
    return Faces::systemFont(12, Faces::Weight::medium, Faces::Design::monospaced);
}

// A panel of code lines or table rows, drawn whole at their natural size; what runs past
// the panel's width is cut at its edge.
class CardPanel : public QWidget {
public:
    CardPanel(std::vector<std::vector<QString>> rows, bool code, double most, QWidget* parent)
        : QWidget(parent), rows(std::move(rows)), code(code), most(most) {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override {
        return {int(most), int(std::ceil(contentHeight() + 2 * panelPadding))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A widget wider than the panel's limit centres it; a narrower one shrinks it to its own
        // width.
        const double width = std::min<double>(most, this->width());
        const QRectF panel((this->width() - width) / 2, 0, width, height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::chip));
        painter.drawRoundedRect(panel, panelRadius, panelRadius);
        // Only the sides are drawn in by the padding, so long lines end there and not at the
        // panel's edge.
        painter.setClipRect(panel.adjusted(panelPadding, 0, -panelPadding, 0));
        painter.setPen(Palette::color(Palette::text));
        double y = panel.top() + panelPadding;
        if (code) {
            painter.setFont(codeFont());
            const QFontMetricsF metrics(codeFont());
            for (const auto& row : rows) {
                // drawText() places the baseline, so the ascent is added to the line's top. A code
                // row must hold one cell, which is how fill() builds it.
                painter.drawText(QPointF(panel.left() + panelPadding, y + metrics.ascent()), row.front());
                y += metrics.lineSpacing();
            }
            return;
        }
        const std::vector<double> columns = columnWidths();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Row 0 is the table's heading and is drawn heavier.
            TextStyle style = TextStyle::small();
            style.weight = r == 0 ? Faces::Weight::semibold : Faces::Weight::regular;
            style.axisWeight.reset();
            double x = panel.left() + panelPadding;
            for (std::size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
                style.draw(painter, QRectF(x, y, columns[c], style.line), rows[r][c],
                           Palette::color(Palette::text));
                x += columns[c] + columnGap;
            }
            y += style.line + rowGap;
        }
    }

private:
    // Gaps lie only between rows: three rows take three lines and two gaps. The early return also
    // keeps the unsigned size() - 1 from wrapping round on an empty panel.
    double contentHeight() const {
        if (rows.empty())
            return 0;
        if (code)
            return QFontMetricsF(codeFont()).lineSpacing() * double(rows.size());
        return TextStyle::small().line * double(rows.size()) + rowGap * double(rows.size() - 1);
    }
    // Each column is as wide as its widest cell, up to cellWidth. The list grows with the longest
    // row, so rows may differ in length.
    std::vector<double> columnWidths() const {
        std::vector<double> widths;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            TextStyle style = TextStyle::small();
            style.weight = r == 0 ? Faces::Weight::semibold : Faces::Weight::regular;
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                if (widths.size() <= c)
                    widths.push_back(0);
                widths[c] = std::max(widths[c], std::min(cellWidth(), style.width(rows[r][c])));
            }
        }
        return widths;
    }
    static double cellWidth() { return CardView::cellWidth; }

    std::vector<std::vector<QString>> rows;
    bool code;
    double most;
};

} // namespace

CardView::CardView(const Block& block, bool showsHint, QWidget* parent)
    : QWidget(parent), block_(block) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(int(sidePadding), 0, int(sidePadding), 0);
    stack->setSpacing(8);
    // This stretch and the one at the end share the spare height, which keeps the card in the
    // middle.
    stack->addStretch(1);
    auto* caption = new Label12(CardView::caption(block), Palette::muted, this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAccessibleName(CardView::caption(block));
    stack->addWidget(caption);
    auto* hint = new StyledLabel(&TextStyle::small, Palette::muted, this);
    hint->setText(QStringLiteral("Space or \u21A9 to continue"));
    hint->setAlignment(Qt::AlignCenter);
    // The stage says how to continue; the drawn hint would say it twice.
    hint->setAccessibleName(QString());
    // The hint is made transparent rather than hidden, so it keeps its space and the body stands
    // at the same height either way.
    if (!showsHint)
        hint->setColor(Palette::muted, 0);
    stack->addWidget(hint);
    stack->addStretch(1);
    fill();
}

QString CardView::caption(const Block& block) {
    if (block.kind.is(Block::Kind::Case::image))
        return QStringLiteral("Image");
    if (block.kind.is(Block::Kind::Case::code)) {
        // Counts the whole block, even where the panel shows fewer lines. A single line gets the
        // label alone.
        const qsizetype lines = linesOf(block.text()).size();
        if (lines > 1)
            return block.cardLabel() + QStringLiteral(" \u00B7 ") + QString::number(lines) +
                   QStringLiteral(" lines");
    }
    return block.cardLabel();
}

// A height of 300 leaves 236; below 104 the result stays at 40.
double CardView::bodyHeight(double height) { return std::max(40.0, height - 64); }

// A body of 236 gives (236 - 24) / 15 = 14.1, so 14 lines, or mostCodeLines if that is less. At
// least one line remains however small the room.
int CardView::codeLines(double bodyHeight) {
    return std::min(mostCodeLines, std::max(1, int(std::floor((bodyHeight - 24) / 15))));
}

// The same body gives (236 - 16) / 21 = 10.5, so 10 rows before the upper limit, the heading among
// them.
int CardView::tableRows(double bodyHeight) {
    return std::min(mostTableRows, std::max(1, int(std::floor((bodyHeight - 16) / 21))));
}

void CardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Text bodies have a fixed line limit, so a new height doesn't call for a new body.
    if (block_.kind.is(Block::Kind::Case::code) || block_.kind.is(Block::Kind::Case::table))
        fill();
}

// The body between caption and hint, made again when the room for it changes.
void CardView::fill() {
    auto* stack = static_cast<QVBoxLayout*>(layout());
    // Deleting the old body also takes it out of the layout, which the insertion index below
    // relies on.
    delete body_;
    body_ = nullptr;
    const double room = bodyHeight(height());
    using Case = Block::Kind::Case;
    if (block_.kind.is(Case::code)) {
        std::vector<std::vector<QString>> rows;
        for (const QString& line : linesOf(block_.text()).mid(0, codeLines(room)))
            rows.push_back({line});
        body_ = new CardPanel(std::move(rows), true, codeWidth, this);
    } else if (block_.kind.is(Case::table)) {
        const auto& all = block_.kind.rows;
        // The end is held to the table's size, so a short table isn't read past its last row. Rows
        // are dropped from the bottom, and the heading stays.
        std::vector<std::vector<QString>> rows(all.begin(),
                                               all.begin() + std::min<std::size_t>(all.size(), tableRows(room)));
        body_ = new CardPanel(std::move(rows), false, tableWidth, this);
    } else {
        const bool image = block_.kind.is(Case::image);
        auto* text = new StyledLabel(image ? &imageStyle : &cardSerif, image ? Palette::muted : Palette::pageText, this);
        text->setMaximumLines(image ? 4 : 3);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setText(image ? block_.kind.alt : block_.text());
        body_ = text;
    }
    // Index 0 is the stretch and 1 the caption, so 2 puts the body just before the hint.
    stack->insertWidget(2, body_);
    // A child added to a parent already on screen stays hidden until it is shown.
    body_->show();
}

} // namespace lumera
