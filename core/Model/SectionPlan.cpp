/*
 * Converts a section plan, with its nested sections, anchors, terms and shapes, to and from JSON.
 * Each type has its own codec, and the outer ones reach the inner ones through the typed put and
 * required helpers, so a plan is read from the top down. Each object decoder first requires a JSON
 * object, passing a name for what it expected. The key names in an encoder and its decoder must
 * match.
 */
#include "Model/SectionPlan.h"

#include <array>
#include <utility>

namespace lumera {

using namespace JsonCoding;

namespace {

using ShapeKind = SectionPlan::Shape::Kind;

// Serves both directions: shapeKindText writes from this table and the decoder reads from it. A
// new kind needs a row here and a larger array size, and changing a text changes the stored form.
constexpr std::array<std::pair<ShapeKind, std::string_view>, 3> shapeKindTexts{{
    {ShapeKind::table, "table"},
    {ShapeKind::steps, "steps"},
    {ShapeKind::chain, "chain"},
}};

} // namespace

std::string_view shapeKindText(ShapeKind kind) {
    return enumToString(shapeKindTexts, kind);
}

Json JsonCodec<SectionPlan::Anchor>::encode(const SectionPlan::Anchor& value) {
    Json object = Json::object();
    put(object, "block", value.block);
    putOptional(object, "offset", value.offset);
    putOptional(object, "sentence", value.sentence);
    return object;
}

SectionPlan::Anchor JsonCodec<SectionPlan::Anchor>::decode(const Json& value) {
    requireObject(value, "an anchor");
    // Filled by position, in the order Anchor declares block, offset and sentence. The last is a
    // QString like the first, so a swap of fields there could go unnoticed by the compiler.
    return {required<QString>(value, "block"), optional<qint64>(value, "offset"),
            optional<QString>(value, "sentence")};
}

Json JsonCodec<SectionPlan::Term>::encode(const SectionPlan::Term& value) {
    Json object = Json::object();
    put(object, "term", value.term);
    put(object, "sentence", value.sentence);
    return object;
}

SectionPlan::Term JsonCodec<SectionPlan::Term>::decode(const Json& value) {
    requireObject(value, "a term");
    // The term's key "sentence" holds a whole anchor object, whereas inside an anchor the same key
    // holds a sentence's name as text.
    return {required<QString>(value, "term"), required<SectionPlan::Anchor>(value, "sentence")};
}

ShapeKind JsonCodec<ShapeKind>::decode(const Json& value) {
    return decodeEnum(shapeKindTexts, value);
}

Json JsonCodec<SectionPlan::Shape>::encode(const SectionPlan::Shape& value) {
    Json object = Json::object();
    put(object, "kind", value.kind);
    put(object, "sentence", value.sentence);
    return object;
}

SectionPlan::Shape JsonCodec<SectionPlan::Shape>::decode(const Json& value) {
    requireObject(value, "a shape");
    // The kind goes through the table-based decoder, the sentence through the anchor's.
    return {required<ShapeKind>(value, "kind"), required<SectionPlan::Anchor>(value, "sentence")};
}

Json JsonCodec<SectionPlan::Section>::encode(const SectionPlan::Section& value) {
    Json object = Json::object();
    put(object, "end", value.end);
    put(object, "title", value.title);
    put(object, "keyIdeas", value.keyIdeas);
    // Passed on as an optional, separate from the key ideas. This codec does not compare the
    // lengths of the two lists, so keeping one entry per idea is up to whoever fills the section.
    putOptional(object, "ideaSentences", value.ideaSentences);
    putOptional(object, "terms", value.terms);
    putOptional(object, "shape", value.shape);
    put(object, "genre", value.genre);
    return object;
}

SectionPlan::Section JsonCodec<SectionPlan::Section>::decode(const Json& value) {
    requireObject(value, "a section");
    SectionPlan::Section section;
    section.end = required<SectionPlan::Anchor>(value, "end");
    section.title = required<QString>(value, "title");
    section.keyIdeas = required<std::vector<QString>>(value, "keyIdeas");
    // Two levels of absence: the outer optional is a section without the list at all, the inner
    // one a single idea without a sentence. An idea's entry must stay in its place even when null,
    // since entries are matched to ideas by position.
    section.ideaSentences =
        optional<std::vector<std::optional<SectionPlan::Anchor>>>(value, "ideaSentences");
    section.terms = optional<std::vector<SectionPlan::Term>>(value, "terms");
    section.shape = optional<SectionPlan::Shape>(value, "shape");
    section.genre = required<Genre>(value, "genre");
    return section;
}

Json JsonCodec<SectionPlan>::encode(const SectionPlan& value) {
    Json object = Json::object();
    put(object, "sections", value.sections);
    put(object, "model", value.model);
    put(object, "createdAt", value.createdAt);
    return object;
}

SectionPlan JsonCodec<SectionPlan>::decode(const Json& value) {
    requireObject(value, "a section plan");
    // Filled by position, in the order sections, model, createdAt. All three are required, while
    // the optional parts lie inside the sections.
    return {required<std::vector<SectionPlan::Section>>(value, "sections"),
            required<QString>(value, "model"), required<Date>(value, "createdAt")};
}

} // namespace lumera
