/*
 * Converts a run of text to and from a JSON object; text and marks are required when reading, the
 * url is not.
 */
#include "Model/Run.h"

namespace lumera {

Json JsonCodec<Run>::encode(const Run& value) {
    Json object = Json::object();
    JsonCoding::put(object, "text", value.text);
    JsonCoding::put(object, "marks", value.marks);
    JsonCoding::putOptional(object, "url", value.url);
    return object;
}

Run JsonCodec<Run>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a run");
    // The values fill Run by position, so they must follow its field order.
    return {JsonCoding::required<QString>(value, "text"),
            JsonCoding::required<Marks>(value, "marks"),
            JsonCoding::optional<QString>(value, "url")};
}

} // namespace lumera
