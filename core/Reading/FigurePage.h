#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace lumera {

// What figure pages share with the checks of their fragments.
namespace FigurePage {

// The host a figure may load its libraries from, over https only. The figure view serves
// it from the copies installed beside the program, so only `libraries` load from it.
inline constexpr std::array<std::string_view, 1> hosts{"cdn.jsdelivr.net"};

// The npm packages a figure may load, each as "/npm/<package>@<version>/<file>" on the host,
// with the file the writer is told to load.
struct Library {
    std::string_view package;
    std::string_view script; // below /npm/
};
inline constexpr std::array<Library, 3> libraries{{
    {"katex", "katex@0.16/dist/katex.min.js"},
    {"mermaid", "mermaid@11/dist/mermaid.min.js"},
    {"d3", "d3@7/dist/d3.min.js"},
}};

// Height over width from the viewBox of the fragment's first svg tag that has one, when
// both lie between 1 and 4000; none otherwise.
std::optional<double> aspect(const QString& fragment);

} // namespace FigurePage

} // namespace lumera
