/*
 * Lays out each block of text as a row and paints the rows on a rounded background. layOut() does
 * the measuring and keeps the rows and total height for one width; the size methods and
 * paintEvent() go through it. The parts never change after construction, so the width is the
 * cache's only key.
 */
#include "detail/CitedPassageParts.h"

#include "detail/SourcePaneParts.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace lumera {

struct CitedPassageParts::Row {
    bool cited = false;
    std::unique_ptr<QTextLayout> layout;
    double y = 0;
    double height = 0;
};

CitedPassageParts::CitedPassageParts(std::vector<DocumentPassage::Part> parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)) {
    // The height is fixed to the hint but depends on the width, so layouts must be told to call
    // heightForWidth().
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList spoken;
    for (const auto& part : parts_)
        spoken << part.text;
    setAccessibleName(QStringLiteral("Passage"));
    setAccessibleDescription(spoken.join(u'\n'));
}

// Defined here because destroying rows_ needs the complete Row, which the header only declares.
CitedPassageParts::~CitedPassageParts() = default;

int CitedPassageParts::heightForWidth(int width) const {
    layOut(width);
    return int(std::ceil(height_));
}

QSize CitedPassageParts::sizeHint() const {
    return {320, heightForWidth(320)};
}
QSize CitedPassageParts::minimumSizeHint() const {
    return {80, heightForWidth(std::max(width(), 80))};
}

// Const because the size hints call it; the fields it writes are mutable. Asking for another width
// throws the old rows away.
void CitedPassageParts::layOut(double width) const {
    if (width == laidOutFor_) return;
    laidOutFor_ = width;
    const TextStyle style = SourcePaneStyles::passage();
    const QFont font = style.font();
    rows_.clear();
    double y = inset;
    for (const DocumentPassage::Part& part : parts_) {
        Row row;
        row.cited = part.isCited;
        const QString text = laidPart(part.text);
        row.layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        row.layout->setTextOption(option);
        QList<QTextLayout::FormatRange> marks;
        for (const TextRange& range : part.quote) {
            // A range that does not fit the text is left unmarked; the others still show.
            if (range.location < 0 || range.length <= 0 || range.end() > text.size()) continue;
            QTextLayout::FormatRange mark;
            mark.start = int(range.location);
            mark.length = int(range.length);
            mark.format.setBackground(Palette::color(Palette::claude, 0.24));
            marks << mark;
        }
        row.layout->setFormats(marks);
        double height = 0;
        row.layout->beginLayout();
        for (QTextLine line = row.layout->createLine(); line.isValid();
             line = row.layout->createLine()) {
            // The floor keeps some room for text in a very narrow widget: at width 30 the sides
            // leave 14, so 20 is used.
            line.setLineWidth(std::max(20.0, width - 2 * side));
            // Each line gets a slot of style.line and is centred in it. A 16 high line in a 20
            // high slot starts 2 down, and the next slot starts at 20 whatever the font's own
            // height.
            line.setPosition(QPointF(0, height + (style.line - line.height()) / 2));
            height += style.line;
        }
        row.layout->endLayout();
        row.y = y;
        row.height = height + 2 * rowPad;
        y += row.height + spacing;
        rows_.push_back(std::move(row));
    }
    // Each row adds spacing after itself, so the last gap is taken back. Two rows 28 high give 4 +
    // 28 + 8 + 28 + 4 = 72; no rows give the two insets, 8.
    height_ = (rows_.empty() ? y : y - spacing) + inset;
}

void CitedPassageParts::paintEvent(QPaintEvent*) {
    // A size query may have left the rows laid out for another width, such as the 320 of
    // sizeHint(), so they are brought to the real width before drawing.
    layOut(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::chip, 0.6));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    for (const Row& row : rows_) {
        if (row.cited) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::claude, 0.07));
            painter.drawRoundedRect(QRectF(0, row.y, width(), row.height), 6, 6);
        }
        painter.setPen(Palette::color(row.cited ? Palette::ink : Palette::muted));
        row.layout->draw(&painter, QPointF(side, row.y + rowPad));
    }
}

} // namespace lumera
