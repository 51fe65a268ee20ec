/*
 * Text and JSON helpers for the writers: cutting and cleaning text, reading reply strings under a
 * size limit, and building reply schemas. Lengths come in two units that must not be mixed:
 * leading and length count user-perceived characters, while the bounded readers count UTF-16 code
 * units.
 */
#include "Quiz/Writers/WriterText.h"

#include "Model/Graphemes.h"
#include "Reading/SentenceSegmenter.h"

namespace lumera::WriterText {

// Bounds are read as offsets including both ends, so 5 characters give 6 entries; a count of 3
// cuts at bounds[3], and a count of 5 or more returns the text whole. The count must not be
// negative.
QString leading(const QString& text, qsizetype count) {
    const std::vector<qsizetype> bounds = Graphemes::bounds(text);
    if (qsizetype(bounds.size()) <= count + 1) return text;
    return text.left(bounds[std::size_t(count)]);
}

qsizetype length(const QString& text) { return Graphemes::count(text); }

QString squeezed(const QString& text) {
    QString result;
    result.reserve(text.size());
    bool gap = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            // A space is only noted here and written before the next visible character. White
            // space at the start or end therefore leaves nothing behind.
            gap = !result.isEmpty();
            continue;
        }
        if (gap) result.append(' ');
        gap = false;
        result.append(c);
    }
    return result;
}

QString trimmed(const QString& text) { return text.trimmed(); }

QString firstSentence(const QString& text) {
    const QString whole = trimmed(text);
    SentenceSegmenter segmenter;
    const std::vector<TextRange> ranges = segmenter.ranges(whole);
    if (ranges.empty()) return whole;
    // The ranges refer to the trimmed copy, so the cut must be made from whole and not from text.
    return trimmed(whole.mid(ranges.front().location, ranges.front().length));
}

namespace {

// A text of exactly the limit passes and one code unit more fails, with the key named in the
// message.
QString bounded(QString text, std::string_view key, qsizetype most) {
    if (text.size() > most)
        JsonCoding::fail("\"" + std::string(key) + "\": longer than " + std::to_string(most) +
                         " characters");
    return text;
}

} // namespace

QString boundedText(const Json& value, qsizetype most) {
    return bounded(JsonCodec<QString>::decode(value), "a text", most);
}

QString boundedText(const Json& object, std::string_view key, qsizetype most) {
    return bounded(JsonCoding::required<QString>(object, key), key, most);
}

std::optional<QString> boundedOptionalText(const Json& object, std::string_view key,
                                           qsizetype most) {
    std::optional<QString> text = JsonCoding::optional<QString>(object, key);
    if (text) return bounded(std::move(*text), key, most);
    return text;
}

Json closedObject(std::initializer_list<std::pair<const char*, Json>> properties) {
    Json object = Json::object();
    object["type"] = "object";
    // Starting from an explicit object and array keeps the right JSON types even when no
    // properties are given.
    Json members = Json::object();
    Json required = Json::array();
    for (const auto& [name, schema] : properties) {
        members[name] = schema;
        required.push_back(name);
    }
    object["properties"] = members;
    object["required"] = required;
    object["additionalProperties"] = false;
    return object;
}

Json stringType() { return Json{{"type", "string"}}; }

Json arrayOf(Json items) { return Json{{"type", "array"}, {"items", std::move(items)}}; }

} // namespace lumera::WriterText
