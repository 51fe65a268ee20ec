#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace lumera {

// What figure pages share with the checks of their fragments.
namespace FigurePage {

// The hosts a figure may load scripts, styles and fonts from, over https only.
inline constexpr std::array<std::string_view, 6> hosts{"cdn.jsdelivr.net",     "unpkg.com",
                                                       "cdnjs.cloudflare.com", "esm.sh",
                                                       "fonts.googleapis.com", "fonts.gstatic.com"};

// Height over width from the viewBox of the fragment's first svg tag that has one, when
// both lie between 1 and 4000; none otherwise.
std::optional<double> aspect(const QString& fragment);

} // namespace FigurePage

} // namespace lumera
