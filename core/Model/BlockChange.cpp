/*
 * Converts a block change to and from a JSON object under the keys "at", "removed" and "added",
 * which both directions must spell alike.
 */
#include "Model/BlockChange.h"

namespace lumera {

Json JsonCodec<BlockChange>::encode(const BlockChange& value) {
    Json object = Json::object();
    JsonCoding::put(object, "at", value.at);
    JsonCoding::put(object, "removed", value.removed);
    JsonCoding::put(object, "added", value.added);
    return object;
}

BlockChange JsonCodec<BlockChange>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a block change");
    BlockChange change;
    // Any integer is taken here; Document::undo clamps the index to the list when it puts blocks
    // back.
    change.at = JsonCoding::required<int>(value, "at");
    change.removed = JsonCoding::required<std::vector<Block>>(value, "removed");
    change.added = JsonCoding::required<std::vector<QString>>(value, "added");
    return change;
}

} // namespace lumera
