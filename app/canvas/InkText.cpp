/*
 * Lays an attributed string out once at a fixed width, works out the height from the result, and
 * keeps the layouts for drawing.
 */
#include "canvas/InkText.h"

#include <algorithm>

namespace lumera {

// The layouts are made from string_, so it must stay declared before laid_. Widths below 1 count
// as 1.
InkText::InkText(AttributedString string, double width)
    : string_(std::move(string)), laid_(string_.layouts(std::max(1.0, width))) {
    for (const auto& layout : laid_)
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            height_ = std::max(height_, line.y() + line.height());
        }
    // Lines are placed at their paragraph's fixed height; the last paragraph's bottom counts.
    double top = 0;
    for (size_t p = 0; p < laid_.size() && p < string_.paragraphs.size(); ++p)
        top += laid_[p]->lineCount() * string_.paragraphs[p].lineHeight;
    height_ = std::max(height_, top);
}

void InkText::draw(QPainter& painter, QPointF at) const {
    AttributedString::draw(painter, at, laid_);
}

} // namespace lumera
