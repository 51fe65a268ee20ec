/*
 * Reduces the comparison of two pictures to a single number from 0, for identical, to 255, so that
 * a test can ask for an exact match or allow a tolerance.
 */
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdlib>

namespace lumera::testing {

// The largest difference of any channel, alpha too, between two pictures of one size.
inline int largestDifference(const QImage& one, const QImage& other) {
    // One shared layout of four bytes a pixel is what lets the rows below be read as QRgb.
    const QImage a = one.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = other.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int most = 0;
    // The bounds come from the first picture alone, so both must have the same size.
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = std::max({most, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                             std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
    }
    return most;
}

} // namespace lumera::testing
