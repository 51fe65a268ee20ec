/*
 * Converts a cited file to and from a JSON object in which only "original" is read as optional.
 */
#include "Model/CitedFile.h"

namespace lumera {

using namespace JsonCoding;

Json JsonCodec<CitedFile>::encode(const CitedFile& value) {
    Json object = Json::object();
    put(object, "record", value.record);
    put(object, "lines", value.lines);
    put(object, "places", value.places);
    putOptional(object, "original", value.original);
    return object;
}

CitedFile JsonCodec<CitedFile>::decode(const Json& value) {
    requireObject(value, "a cited file");
    // These values fill CitedFile by position, so they must keep the order of its fields.
    return {required<SourceRecord>(value, "record"), required<std::vector<QString>>(value, "lines"),
            required<qint64>(value, "places"), optional<QString>(value, "original")};
}

} // namespace lumera
