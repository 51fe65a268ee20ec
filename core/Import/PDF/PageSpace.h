#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace lumera {

// Maps a page's own PDF coordinates (origin bottom-left, y upward) to the page as displayed:
// its crop box turned clockwise by the rotation, origin top-left, y downward.
struct PageSpace {
    QRectF box;       // the crop box, in PDF page space (origin at its smallest x and y)
    int rotation = 0; // degrees, 0...359
    QSizeF size;      // the displayed size

    PageSpace() = default;
    PageSpace(const QRectF& cropBox, int degrees);

    QPointF displayed(QPointF pdfPoint) const;
    // The rectangle spanned by the mapped minimum and maximum corners.
    QRectF displayed(const QRectF& pdfRect) const;
    QPointF pagePoint(QPointF displayedPoint) const;
    // The PDF-space rectangle spanned by a displayed rectangle's mapped corners.
    QRectF pageRect(const QRectF& displayedRect) const;
};

} // namespace lumera
