#pragma once

#include "Library/Store/SQLiteDatabase.h"
#include "Model/JsonCoding.h"

#include <optional>
#include <string_view>

namespace lumera {

// A JSON column read back as `T`: none when it is null or cannot be read as one.
template <class T> std::optional<T> decodedBlob(const SQLiteDatabase::Row& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    try {
        QByteArray bytes = row.data(column);
        return JsonCoding::decode<T>(
            JsonCoding::parse(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

} // namespace lumera
