#pragma once

#include "figures/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QTextLayout>
#include <memory>
#include <optional>

class QPainter;

namespace lumera {

// Plain or styled text wrapped to a width with a fixed distance between line tops, at most
// a number of lines (the last one cut with an ellipsis). Always plain text: nothing in it
// is read as markup.
class LaidText {
public:
    // `pitch`: the distance between line tops; lines never come closer than the font's own
    // height. No limit when `lineLimit` is none or below 1.
    LaidText(const AttributedText& text, const QFont& font, double width, double pitch,
             std::optional<int> lineLimit = std::nullopt,
             Qt::Alignment alignment = Qt::AlignLeft);
    LaidText(const QString& text, const QFont& font, double width, double pitch,
             std::optional<int> lineLimit = std::nullopt,
             Qt::Alignment alignment = Qt::AlignLeft);

    int lineCount() const { return count; }
    // From the first line's top to the last line's bottom; 0 for no lines.
    double height() const;
    // The widest laid line.
    double usedWidth() const { return widest; }
    // The width the text takes on one line.
    static double naturalWidth(const AttributedText& text, const QFont& font);
    void draw(QPainter& painter, QPointF topLeft, const QColor& color) const;
    // The rectangle of characters [from, from + length) on each line they cross, relative
    // to the text's top-left corner.
    std::vector<QRectF> rangeRects(int from, int length) const;

private:
    void lay(const AttributedText& text);

    QFont font;
    double width;
    double step;
    double lineHeight;
    int limit;
    Qt::Alignment alignment;
    std::unique_ptr<QTextLayout> layout;
    int count = 0;
    double widest = 0;
};

} // namespace lumera
