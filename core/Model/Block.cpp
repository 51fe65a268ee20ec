#include "Model/Block.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

constexpr std::array<std::pair<Block::Embed, std::string_view>, 3> embedNames{{
    {Block::Embed::mermaid, "mermaid"},
    {Block::Embed::math, "math"},
    {Block::Embed::html, "html"},
}};

Block::Kind kindOf(Block::Kind::Case which) {
    Block::Kind kind;
    kind.which = which;
    return kind;
}

} // namespace

Block::Kind Block::Kind::heading(int level) {
    Kind kind = kindOf(Case::heading);
    kind.level = level;
    return kind;
}

Block::Kind Block::Kind::listItem(int depth, std::optional<int> ordinal) {
    Kind kind = kindOf(Case::listItem);
    kind.depth = depth;
    kind.ordinal = ordinal;
    return kind;
}

Block::Kind Block::Kind::quote() {
    return kindOf(Case::quote);
}

Block::Kind Block::Kind::code(std::optional<QString> language) {
    Kind kind = kindOf(Case::code);
    kind.language = std::move(language);
    return kind;
}

Block::Kind Block::Kind::table(std::vector<std::vector<QString>> rows) {
    Kind kind = kindOf(Case::table);
    kind.rows = std::move(rows);
    return kind;
}

Block::Kind Block::Kind::separator() {
    return kindOf(Case::separator);
}

Block::Kind Block::Kind::image(QString alt) {
    Kind kind = kindOf(Case::image);
    kind.alt = std::move(alt);
    return kind;
}

Block::Kind Block::Kind::embed(Embed embedKind) {
    Kind kind = kindOf(Case::embed);
    kind.embedKind = embedKind;
    return kind;
}

bool operator==(const Block::Kind& a, const Block::Kind& b) {
    using Case = Block::Kind::Case;
    if (a.which != b.which) return false;
    switch (a.which) {
    case Case::heading:
        return a.level == b.level;
    case Case::listItem:
        return a.depth == b.depth && a.ordinal == b.ordinal;
    case Case::code:
        return a.language == b.language;
    case Case::table:
        return a.rows == b.rows;
    case Case::image:
        return a.alt == b.alt;
    case Case::embed:
        return a.embedKind == b.embedKind;
    case Case::paragraph:
    case Case::quote:
    case Case::separator:
        return true;
    }
    return true;
}

QString Block::text() const {
    QString joined;
    for (const Run& run : runs)
        joined += run.text;
    return joined;
}

bool Block::isReadable() const {
    switch (kind.which) {
    case Kind::Case::paragraph:
    case Kind::Case::heading:
    case Kind::Case::listItem:
    case Kind::Case::quote:
        return true;
    default:
        return false;
    }
}

std::optional<Block::Embed> Block::embedFromString(std::string_view text) {
    for (const auto& [value, name] : embedNames)
        if (name == text) return value;
    return std::nullopt;
}

std::string_view Block::toString(Embed embed) {
    for (const auto& [value, name] : embedNames)
        if (value == embed) return name;
    return {};
}

} // namespace lumera
