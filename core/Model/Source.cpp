/*
 * Turns a source and its kind into JSON and back, with one table of names serving both directions.
 * Writing leaves out an address that reading would refuse, and reading stops with an error on an
 * address it cannot use, so both sides apply the same test.
 */
#include "Model/Source.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

// The texts are what gets written, so changing one breaks the match with sources stored under the
// old text; a new kind needs its own row.
constexpr std::array<std::pair<Source::Kind, std::string_view>, 5> kindNames{{
    {Source::Kind::selection, "selection"},
    {Source::Kind::file, "file"},
    {Source::Kind::web, "web"},
    {Source::Kind::paste, "paste"},
    {Source::Kind::research, "research"},
}};

// Web addresses are written fully encoded. An empty or malformed address is left out on
// writing: written, it would make the whole document unreadable.
bool isWritable(const QUrl& url) {
    return url.isValid() && !url.isEmpty();
}

QUrl decodeUrl(const Json& value) {
    const QString text = JsonCoding::decode<QString>(value);
    // Tolerant parsing mends small slips first, such as a space that becomes %20; what is still
    // empty or invalid is refused below.
    QUrl url(text, QUrl::TolerantMode);
    if (!isWritable(url)) JsonCoding::fail("unreadable URL \"" + text.toStdString() + "\"");
    return url;
}

} // namespace

std::optional<Source::Kind> Source::kindFromString(std::string_view text) {
    return JsonCoding::enumFromString(kindNames, text);
}

std::string_view Source::toString(Kind kind) {
    return JsonCoding::enumToString(kindNames, kind);
}

Json JsonCodec<Source::Kind>::encode(const Source::Kind& value) {
    return std::string(JsonCoding::enumToString(kindNames, value));
}

Source::Kind JsonCodec<Source::Kind>::decode(const Json& value) {
    return JsonCoding::decodeEnum(kindNames, value);
}

Json JsonCodec<Source>::encode(const Source& value) {
    Json object = Json::object();
    JsonCoding::put(object, "kind", value.kind);
    JsonCoding::putOptional(object, "app", value.app);
    if (value.url && isWritable(*value.url))
        object["url"] = value.url->toString(QUrl::FullyEncoded).toStdString();
    JsonCoding::putOptional(object, "partial", value.partial);
    JsonCoding::putOptional(object, "record", value.record);
    return object;
}

Source JsonCodec<Source>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a source");
    Source source;
    source.kind = JsonCoding::required<Source::Kind>(value, "kind");
    source.app = JsonCoding::optional<QString>(value, "app");
    if (const Json* url = JsonCoding::find(value, "url")) {
        // A missing key leaves the field unset. An error is raised again with the key's name in
        // front, so the message tells which field was at fault.
        try {
            source.url = decodeUrl(*url);
        } catch (const JsonDecodeError& error) {
            JsonCoding::fail(std::string("\"url\": ") + error.what());
        }
    }
    source.partial = JsonCoding::optional<bool>(value, "partial");
    source.record = JsonCoding::optional<SourceRecord>(value, "record");
    return source;
}

} // namespace lumera
