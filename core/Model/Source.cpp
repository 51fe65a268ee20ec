#include "Model/Source.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

constexpr std::array<std::pair<Source::Kind, std::string_view>, 5> kindNames{{
    {Source::Kind::selection, "selection"},
    {Source::Kind::file, "file"},
    {Source::Kind::web, "web"},
    {Source::Kind::paste, "paste"},
    {Source::Kind::research, "research"},
}};

} // namespace

std::optional<Source::Kind> Source::kindFromString(std::string_view text) {
    for (const auto& [value, name] : kindNames)
        if (name == text) return value;
    return std::nullopt;
}

std::string_view Source::toString(Kind kind) {
    for (const auto& [value, name] : kindNames)
        if (value == kind) return name;
    return {};
}

} // namespace lumera
