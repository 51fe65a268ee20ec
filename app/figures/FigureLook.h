#pragma once

#include <QRgb>
#include <QString>
#include <map>

namespace lumera {

// The colours a figure page is drawn in: light or dark, in the reading page or the margin.
struct FigureLook {
    bool dark = false;
    bool page = false;

    // The page's CSS custom properties, by name without the leading "--".
    std::map<QString, QString> variables() const;
    friend bool operator==(const FigureLook&, const FigureLook&) = default;
};

// "#RRGGBB" with `hex`, else "rgba(r, g, b, alpha)" with the alpha in its shortest form.
QString cssColour(QRgb colour, double alpha, bool hex);

} // namespace lumera
