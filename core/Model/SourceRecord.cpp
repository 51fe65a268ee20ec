#include "Model/SourceRecord.h"

namespace lumera {

Json JsonCodec<SourceRecord>::encode(const SourceRecord& value) {
    Json object = Json::object();
    JsonCoding::put(object, "at", value.at);
    JsonCoding::putOptional(object, "size", value.size);
    JsonCoding::putOptional(object, "modified", value.modified);
    JsonCoding::putOptional(object, "hash", value.hash);
    return object;
}

SourceRecord JsonCodec<SourceRecord>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a source record");
    return {JsonCoding::required<Date>(value, "at"), JsonCoding::optional<qint64>(value, "size"),
            JsonCoding::optional<double>(value, "modified"),
            JsonCoding::optional<QString>(value, "hash")};
}

} // namespace lumera
