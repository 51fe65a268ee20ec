#include "Model/CitedFile.h"

#include <QHashFunctions>

namespace lumera {

using namespace JsonCoding;

size_t qHash(const CitedFile& value, size_t seed) noexcept {
    const SourceRecord& record = value.record;
    seed = qHashMulti(seed, record.at.sinceReference, record.size.has_value(),
                      record.size.value_or(0), record.modified.has_value(),
                      record.modified.value_or(0), record.hash.value_or(QString()));
    return qHashMulti(seed, qHashRange(value.lines.begin(), value.lines.end()), value.places,
                      value.original.has_value(), value.original.value_or(QString()));
}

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
    return {required<SourceRecord>(value, "record"), required<std::vector<QString>>(value, "lines"),
            required<qint64>(value, "places"), optional<QString>(value, "original")};
}

} // namespace lumera
