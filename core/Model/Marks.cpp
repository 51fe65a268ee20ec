/*
 * Stores a mark set in JSON as its bare integer, bits without a name included.
 */
#include "Model/Marks.h"

namespace lumera {

Json JsonCodec<Marks>::encode(const Marks& value) {
    return value.rawValue;
}

Marks JsonCodec<Marks>::decode(const Json& value) {
    return Marks(JsonCoding::decode<qint64>(value));
}

} // namespace lumera
