#pragma once

// The one way the core writes and reads stored JSON:
// - optional members are written only when present; a missing or null member reads as absent;
// - members a record does not define are ignored;
// - a missing required member, a wrong JSON type or an unknown enumeration string fails the
//   whole record with JsonDecodeError;
// - an enumeration with payloads is an object with one member named after its case, holding
//   an object of its payload members (an unnamed payload is "_0");
// - dates are numbers of seconds since 2001-01-01 00:00:00 UTC.
//
// A type takes part by specialising JsonCodec<T> with static encode and decode.

#include "Model/Date.h"
#include "Platform/Error.h"

#include <QString>
#include <QUuid>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumera {

using Json = nlohmann::ordered_json;

class JsonDecodeError : public Error {
public:
    using Error::Error;
};

template <class T> struct JsonCodec; // specialised per type

namespace JsonCoding {

// Text of the kind-object failure, kept as the stored decoder has always worded it.
inline constexpr const char* invalidCaseCount = "Invalid number of keys found, expected one.";

[[noreturn]] void fail(const std::string& message);

// The object itself, or a failure naming what was expected.
const Json& requireObject(const Json& value, std::string_view what);
const Json& requireArray(const Json& value, std::string_view what);

// The member's value, or nullptr when it is missing or null.
const Json* find(const Json& object, std::string_view key);

template <class T> T decode(const Json& value) { return JsonCodec<T>::decode(value); }
template <class T> Json encode(const T& value) { return JsonCodec<T>::encode(value); }

template <class T> T required(const Json& object, std::string_view key) {
    const Json* member = find(object, key);
    if (!member) fail("missing member \"" + std::string(key) + "\"");
    try {
        return decode<T>(*member);
    } catch (const JsonDecodeError& error) {
        fail("\"" + std::string(key) + "\": " + error.what());
    }
}

template <class T> std::optional<T> optional(const Json& object, std::string_view key) {
    const Json* member = find(object, key);
    if (!member) return std::nullopt;
    try {
        return decode<T>(*member);
    } catch (const JsonDecodeError& error) {
        fail("\"" + std::string(key) + "\": " + error.what());
    }
}

template <class T> void put(Json& object, std::string_view key, const T& value) {
    object[std::string(key)] = encode(value);
}

template <class T> void putOptional(Json& object, std::string_view key, const std::optional<T>& value) {
    if (value) put(object, key, *value);
}

// An enumeration with payloads: the one member of `object` that names a case, with its
// payload object. Members naming no case are ignored; none or several case names fail.
struct Case {
    std::size_t index; // into `names`
    const Json& payload;
};
Case readCase(const Json& object, const std::vector<std::string_view>& names);
Json writeCase(std::string_view name, Json payload = Json::object());

// Enumerations stored by their string value: a table of (value, string) pairs.
template <class E, std::size_t N>
std::optional<E> enumFromString(const std::array<std::pair<E, std::string_view>, N>& table,
                                std::string_view text) {
    for (const auto& [value, name] : table)
        if (name == text) return value;
    return std::nullopt;
}

template <class E, std::size_t N>
std::string_view enumToString(const std::array<std::pair<E, std::string_view>, N>& table, E value) {
    for (const auto& [candidate, name] : table)
        if (candidate == value) return name;
    return {};
}

template <class E, std::size_t N>
E decodeEnum(const std::array<std::pair<E, std::string_view>, N>& table, const Json& value) {
    if (!value.is_string()) fail("expected a string");
    const auto& text = value.get_ref<const std::string&>();
    if (auto found = enumFromString(table, text)) return *found;
    fail("unknown value \"" + text + "\"");
}

// Text forms shared by every record.
QString uuidText(const QUuid& id); // upper case, no braces
std::string compact(const Json& value); // no whitespace, keys in declaration order
Json parse(std::string_view text);      // throws JsonDecodeError on malformed text

} // namespace JsonCoding

template <> struct JsonCodec<bool> {
    static Json encode(bool value) { return value; }
    static bool decode(const Json& value);
};
template <> struct JsonCodec<int> {
    static Json encode(int value) { return value; }
    static int decode(const Json& value);
};
template <> struct JsonCodec<qint64> {
    static Json encode(qint64 value) { return value; }
    static qint64 decode(const Json& value);
};
template <> struct JsonCodec<double> {
    static Json encode(double value); // fails for a value that is not finite
    static double decode(const Json& value);
};
template <> struct JsonCodec<std::string> {
    static Json encode(const std::string& value) { return value; }
    static std::string decode(const Json& value);
};
template <> struct JsonCodec<QString> {
    static Json encode(const QString& value) { return value.toStdString(); }
    static QString decode(const Json& value);
};
template <> struct JsonCodec<QUuid> {
    static Json encode(const QUuid& value) { return JsonCoding::uuidText(value).toStdString(); }
    static QUuid decode(const Json& value); // either case
};
template <> struct JsonCodec<Date> {
    static Json encode(const Date& value) { return JsonCodec<double>::encode(value.sinceReference); }
    static Date decode(const Json& value) { return {JsonCodec<double>::decode(value)}; }
};
template <class T> struct JsonCodec<std::vector<T>> {
    static Json encode(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& value : values) array.push_back(JsonCodec<T>::encode(value));
        return array;
    }
    static std::vector<T> decode(const Json& value) {
        const Json& array = JsonCoding::requireArray(value, "an array");
        std::vector<T> result;
        result.reserve(array.size());
        for (const auto& element : array) result.push_back(JsonCodec<T>::decode(element));
        return result;
    }
};
// An optional inside an array ("alignments": [null, "center"]): null stands for absent.
template <class T> struct JsonCodec<std::optional<T>> {
    static Json encode(const std::optional<T>& value) {
        return value ? JsonCodec<T>::encode(*value) : Json(nullptr);
    }
    static std::optional<T> decode(const Json& value) {
        if (value.is_null()) return std::nullopt;
        return JsonCodec<T>::decode(value);
    }
};

} // namespace lumera
