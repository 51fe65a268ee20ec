/*
 * Builds block kinds, compares and hashes them by the payload of their case, and turns blocks into
 * JSON and back. The factories and the decoder both start from a kind that has only its case set,
 * so members of other cases keep their defaults. Equality, hash, encoder and decoder each switch
 * on the case and must agree on which members belong to it: a payload member added to one has to
 * be added to the others, or values would be lost in storage or equal kinds would hash apart.
 */
#include "Model/Block.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

// One table serves both directions, for plain strings and for JSON, so a name that is written is
// looked up in the same list when read. Renaming an entry changes the stored form.
constexpr std::array<std::pair<Block::Embed, std::string_view>, 3> embedNames{{
    {Block::Embed::mermaid, "mermaid"},
    {Block::Embed::math, "math"},
    {Block::Embed::html, "html"},
}};

// Stored case names, in the order of Block::Kind::Case.
const std::vector<std::string_view> caseNames{"paragraph", "heading",   "listItem", "quote", "code",
                                              "table",     "separator", "image",    "embed"};

// Sets the case alone; the caller fills in that case's payload.
Block::Kind kindOf(Block::Kind::Case which) {
    Block::Kind kind;
    kind.which = which;
    return kind;
}

} // namespace

// No depth means the paragraph stands outside a list, while 0 means inside an item of an outermost
// list, so the two are different kinds.
Block::Kind Block::Kind::paragraph(std::optional<int> listDepth) {
    Kind kind = kindOf(Case::paragraph);
    kind.listDepth = listDepth;
    return kind;
}

Block::Kind Block::Kind::heading(int level) {
    Kind kind = kindOf(Case::heading);
    kind.level = level;
    return kind;
}

// Uses `depth`, the item's own level, and leaves `listDepth` unset, which is for blocks that stand
// inside an item.
Block::Kind Block::Kind::listItem(int depth, std::optional<int> ordinal) {
    Kind kind = kindOf(Case::listItem);
    kind.depth = depth;
    kind.ordinal = ordinal;
    return kind;
}

Block::Kind Block::Kind::quote(std::optional<int> listDepth) {
    Kind kind = kindOf(Case::quote);
    kind.listDepth = listDepth;
    return kind;
}

Block::Kind Block::Kind::code(std::optional<QString> language, std::optional<int> listDepth) {
    Kind kind = kindOf(Case::code);
    kind.language = std::move(language);
    kind.listDepth = listDepth;
    return kind;
}

// Rows are taken by value and moved on, so a caller that passes a temporary does not copy every
// cell.
Block::Kind Block::Kind::table(std::vector<std::vector<QString>> rows, std::optional<int> listDepth) {
    Kind kind = kindOf(Case::table);
    kind.rows = std::move(rows);
    kind.listDepth = listDepth;
    return kind;
}

Block::Kind Block::Kind::separator() {
    return kindOf(Case::separator);
}

Block::Kind Block::Kind::image(QString alt, std::optional<int> listDepth) {
    Kind kind = kindOf(Case::image);
    kind.alt = std::move(alt);
    kind.listDepth = listDepth;
    return kind;
}

Block::Kind Block::Kind::embed(Embed embedKind) {
    Kind kind = kindOf(Case::embed);
    kind.embedKind = embedKind;
    return kind;
}

// Equality and both JSON directions ask this before they touch `listDepth`; the hash spells out
// the same cases in its switch. A case added here needs its depth hashed there too.
bool Block::Kind::takesListDepth() const {
    return which == Case::paragraph || which == Case::quote || which == Case::code ||
           which == Case::table || which == Case::image;
}

// A stray member of another case makes no difference: two headings of level 2 are equal even if
// their `alt` differs.
bool operator==(const Block::Kind& a, const Block::Kind& b) {
    using Case = Block::Kind::Case;
    if (a.which != b.which) return false;
    // Checked once ahead of the switch, so the cases below compare only their remaining members.
    // An unset depth and a depth of 0 are unequal.
    if (a.takesListDepth() && a.listDepth != b.listDepth) return false;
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
    // The switch has no default, which lets the compiler warn when a new case is not handled; this
    // return covers only a value outside the enumerators.
    return true;
}

// Nothing is put between runs, so an offset into the result is the lengths of the earlier runs
// plus the place in its own: after "ab", the run "cd" starts at 2.
QString Block::text() const {
    QString joined;
    for (const Run& run : runs)
        joined += run.text;
    return joined;
}

// A case not listed here counts as not readable, and so would a new one until it is added.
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
    return JsonCoding::enumFromString(embedNames, text);
}

std::string_view Block::toString(Embed embed) {
    return JsonCoding::enumToString(embedNames, embed);
}

Json JsonCodec<Block::Embed>::encode(const Block::Embed& value) {
    return std::string(JsonCoding::enumToString(embedNames, value));
}

Block::Embed JsonCodec<Block::Embed>::decode(const Json& value) {
    return JsonCoding::decodeEnum(embedNames, value);
}

// The payload is an object even for cases with nothing to store, such as a separator. Keys here
// must match those the decoder asks for.
Json JsonCodec<Block::Kind>::encode(const Block::Kind& value) {
    using Case = Block::Kind::Case;
    Json payload = Json::object();
    switch (value.which) {
    case Case::heading:
        JsonCoding::put(payload, "level", value.level);
        break;
    case Case::listItem:
        JsonCoding::put(payload, "depth", value.depth);
        JsonCoding::putOptional(payload, "ordinal", value.ordinal);
        break;
    case Case::code:
        JsonCoding::putOptional(payload, "language", value.language);
        break;
    case Case::table:
        JsonCoding::put(payload, "rows", value.rows);
        break;
    case Case::image:
        JsonCoding::put(payload, "alt", value.alt);
        break;
    case Case::embed:
        JsonCoding::put(payload, "_0", value.embedKind);
        break;
    case Case::paragraph:
    case Case::quote:
    case Case::separator:
        break;
    }
    // Written only when set, so bodies outside lists are stored as they always were.
    if (value.takesListDepth()) JsonCoding::putOptional(payload, "listDepth", value.listDepth);
    // The case's number is its index into the names, so listItem, the third case, takes entry 2.
    // Names and enumerators have to stay in the same order.
    return JsonCoding::writeCase(caseNames[std::size_t(value.which)], std::move(payload));
}

Block::Kind JsonCodec<Block::Kind>::decode(const Json& value) {
    using Case = Block::Kind::Case;
    const auto chosen = JsonCoding::readCase(value, caseNames);
    const Json& payload = chosen.payload;
    // The reverse of the lookup when encoding: the position of the name found is cast straight
    // back to the case.
    Block::Kind kind = kindOf(Case(chosen.index));
    switch (kind.which) {
    case Case::heading:
        kind.level = JsonCoding::required<int>(payload, "level");
        break;
    case Case::listItem:
        kind.depth = JsonCoding::required<int>(payload, "depth");
        // Read as optional because the encoder writes it with putOptional; an item without a
        // number is valid.
        kind.ordinal = JsonCoding::optional<int>(payload, "ordinal");
        break;
    case Case::code:
        kind.language = JsonCoding::optional<QString>(payload, "language");
        break;
    case Case::table:
        kind.rows = JsonCoding::required<std::vector<std::vector<QString>>>(payload, "rows");
        break;
    case Case::image:
        kind.alt = JsonCoding::required<QString>(payload, "alt");
        break;
    case Case::embed:
        kind.embedKind = JsonCoding::required<Block::Embed>(payload, "_0");
        break;
    case Case::paragraph:
    case Case::quote:
    case Case::separator:
        break;
    }
    // Bodies stored before blocks knew their list have no depth: they stand alone.
    if (kind.takesListDepth()) kind.listDepth = JsonCoding::optional<int>(payload, "listDepth");
    return kind;
}

// The kind goes through its own codec. The "table" key here holds the styled detail, apart from
// the plain rows inside the kind's payload.
Json JsonCodec<Block>::encode(const Block& value) {
    Json object = Json::object();
    JsonCoding::put(object, "id", value.id);
    JsonCoding::put(object, "kind", value.kind);
    JsonCoding::put(object, "runs", value.runs);
    JsonCoding::putOptional(object, "checked", value.checked);
    JsonCoding::putOptional(object, "table", value.table.optional());
    JsonCoding::putOptional(object, "asset", value.asset.optional());
    return object;
}

Block JsonCodec<Block>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a block");
    // Fills the struct by position, so these must follow the order of Block's members; a member
    // added in the middle there needs its value at the same place here. Braces evaluate left to
    // right, so the fields are read in this order.
    return {JsonCoding::required<QString>(value, "id"),
            JsonCoding::required<Block::Kind>(value, "kind"),
            JsonCoding::required<std::vector<Run>>(value, "runs"),
            JsonCoding::optional<bool>(value, "checked"),
            JsonCoding::optional<TableDetail>(value, "table"),
            JsonCoding::optional<ImageAsset>(value, "asset")};
}

} // namespace lumera

// Equal kinds must hash alike, so only members that equality compares go in. A heading with a
// leftover `listDepth` hashes by case and level alone.
std::size_t
std::hash<lumera::Block::Kind>::operator()(const lumera::Block::Kind& value) const noexcept {
    using Case = lumera::Block::Kind::Case;
    using lumera::Hashing::of;
    switch (value.which) {
    case Case::heading:
        return of(value.which, value.level);
    // The ordinal goes in as an optional whether set or not, unlike `listDepth` below, which is
    // passed only when it has a value.
    case Case::listItem:
        return of(value.which, value.depth, value.ordinal);
    case Case::code:
        // A block outside a list hashes as it always has.
        return value.listDepth ? of(value.which, value.language, *value.listDepth)
                               : of(value.which, value.language);
    case Case::table:
        return value.listDepth ? of(value.which, value.rows, *value.listDepth) : of(value.which, value.rows);
    case Case::image:
        return value.listDepth ? of(value.which, value.alt, *value.listDepth)
                               : of(value.which, value.alt);
    case Case::embed:
        return of(value.which, value.embedKind);
    // A paragraph at depth 0 hashes the case and the 0, one outside a list the case alone, in line
    // with their being unequal.
    case Case::paragraph:
    case Case::quote:
        return value.listDepth ? of(value.which, *value.listDepth) : of(value.which);
    // Among the declared cases only the separator, which has no payload, gets here.
    default:
        return of(value.which);
    }
}
