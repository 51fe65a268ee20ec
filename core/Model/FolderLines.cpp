/*
 * Builds the short citation text for a range of lines, and stores the same record as a JSON object
 * whose members must all be present when it is read back.
 */
#include "Model/FolderLines.h"

namespace lumera {

using namespace JsonCoding;

QString FolderLines::label() const {
    QString text = path + u':' + QString::number(from);
    if (to != from) text += u'-' + QString::number(to);
    return text;
}

Json JsonCodec<FolderLines>::encode(const FolderLines& value) {
    Json object = Json::object();
    put(object, "folder", value.folder);
    put(object, "path", value.path);
    put(object, "from", value.from);
    put(object, "to", value.to);
    return object;
}

FolderLines JsonCodec<FolderLines>::decode(const Json& value) {
    requireObject(value, "folder lines");
    // Braces evaluate left to right, so the first missing or mistyped member is the one the
    // failure names.
    return {required<QString>(value, "folder"), required<QString>(value, "path"),
            required<qint64>(value, "from"), required<qint64>(value, "to")};
}

} // namespace lumera
