#pragma once

#include <QString>

namespace lumera {

// The height of a gist set above the page: its label and text wrapped at the page width
// in the page's font, one page line per wrapped line.
namespace GistMeasure {
inline constexpr const char* label = "GIST  ";
double height(const QString& gist, double width, double line);
} // namespace GistMeasure

} // namespace lumera
