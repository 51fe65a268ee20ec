/*
 * Converts a picture record to and from JSON; only `source` must be present, and the other members
 * are left out when unset.
 */
#include "Model/ImageAsset.h"

namespace lumera {

Json JsonCodec<ImageAsset>::encode(const ImageAsset& value) {
    Json object = Json::object();
    JsonCoding::put(object, "source", value.source);
    JsonCoding::putOptional(object, "file", value.file);
    JsonCoding::putOptional(object, "width", value.width);
    JsonCoding::putOptional(object, "height", value.height);
    return object;
}

ImageAsset JsonCodec<ImageAsset>::decode(const Json& value) {
    JsonCoding::requireObject(value, "an image asset");
    // Values fill the struct by position, so this order must follow its declaration: width and
    // height swapped would still compile.
    return {JsonCoding::required<QString>(value, "source"),
            JsonCoding::optional<QString>(value, "file"),
            JsonCoding::optional<double>(value, "width"),
            JsonCoding::optional<double>(value, "height")};
}

} // namespace lumera
