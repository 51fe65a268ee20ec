#pragma once

#include "Reading/Layout/LayoutStyle.h"

#include <QString>
#include <optional>

namespace lumera {

// What the page style is made from: the reader's typography settings.
struct PageStyleInputs {
    double readingSize = 15;
    bool wideSpacing = false;
    QString regular;
    QString bold;
    QString italic;
    QString codeFace; // an installed family's regular face, or ".system-mono"
    double headingSize = 18;
    double headingTracking = -0.006; // in ems
    double subheadingSize = 15;
    double subheadingTracking = -0.006;
    double tableLine = 21; // the regular face's line at 14 points, before the floor
};

// The faces that read as variable and take the page's bold weight.
inline constexpr double pageBoldWeight = 620;

// The style the page is laid out with, from the inputs.
LayoutStyle pageLayoutStyle(const PageStyleInputs& inputs);
// The page style from the shared typography settings.
LayoutStyle readingLayoutStyle();
// The line height of the page at a reading size.
double pageLine(double readingSize, bool wideSpacing);

} // namespace lumera
