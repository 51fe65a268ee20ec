/*
 * Holds the checks and conversions that the record codecs share for stored JSON. Text enters
 * through `parse`, records pick members with `find` and the templates built on it, and the scalar
 * decoders at the end test the JSON type before taking a value. Failures to decode go through
 * `fail`, so callers have one exception type to catch, and `required` and `optional` can prefix
 * the member's name.
 */
#include "Model/JsonCoding.h"

#include "Platform/JsonNesting.h"

#include <cmath>
#include <limits>

namespace lumera {

namespace JsonCoding {

void fail(const std::string& message) { throw JsonDecodeError(message); }

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) fail("expected " + std::string(what) + " object");
    return value;
}

const Json& requireArray(const Json& value, std::string_view what) {
    if (!value.is_array()) fail("expected " + std::string(what));
    return value;
}

const Json* find(const Json& object, std::string_view key) {
    if (!object.is_object()) fail("expected an object");
    auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

Case readCase(const Json& object, const std::vector<std::string_view>& names) {
    requireObject(object, "an enumeration");
    std::optional<std::size_t> chosen;
    const Json* payload = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (it.key() != names[i]) continue;
            // With names "a" and "b", {"a": {}, "x": 1} picks "a", but {"a": {}, "b": {}} fails
            // here.
            if (chosen) fail(invalidCaseCount);
            chosen = i;
            payload = &it.value();
        }
    }
    if (!chosen) fail(invalidCaseCount);
    // The payload is a reference into `object`, which must therefore outlive the returned Case. A
    // null payload fails here, unlike a null member in `find`.
    return {*chosen, requireObject(*payload, "a payload")};
}

Json writeCase(std::string_view name, Json payload) {
    Json object = Json::object();
    object[std::string(name)] = std::move(payload);
    return object;
}

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::string compact(const Json& value) {
    // Replace rather than throw on text that is not UTF-8: QString never yields any.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parse(std::string_view text) {
    // Depth is checked on the raw text, before the parser builds any value from it.
    if (JsonNesting::exceeds(text)) fail("JSON nested too deeply");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        // The library's exception is not a JsonDecodeError, so it is rethrown as one for the
        // handlers that catch only that.
        fail(std::string("malformed JSON: ") + error.what());
    }
}

} // namespace JsonCoding

using JsonCoding::fail;

bool JsonCodec<bool>::decode(const Json& value) {
    if (!value.is_boolean()) fail("expected a Boolean");
    return value.get<bool>();
}

namespace {

// Integers may be written as whole floating-point numbers (2.0); anything else fails.
template <class I> I decodeInteger(const Json& value) {
    // This is true for unsigned numbers too, hence the second test. Read as signed,
    // 18446744073709551615 would become -1 and pass the range check.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number > std::uint64_t(std::numeric_limits<I>::max())) fail("integer out of range");
            return I(number);
        }
        auto number = value.get<std::int64_t>();
        if (number < std::int64_t(std::numeric_limits<I>::min()) ||
            number > std::int64_t(std::numeric_limits<I>::max()))
            fail("integer out of range");
        return I(number);
    }
    if (value.is_number_float()) {
        double number = value.get<double>();
        // The upper bound is the negated minimum, exclusive, because that power of two is exact as
        // a double while the largest qint64 would round up to it. For int, 2147483647.0 passes and
        // 2147483648.0 fails. 2.5 and NaN fail the trunc comparison, and infinities fail the
        // bounds.
        if (std::trunc(number) != number || number < double(std::numeric_limits<I>::min()) ||
            number >= -double(std::numeric_limits<I>::min()))
            fail("expected an integer");
        return I(number);
    }
    fail("expected an integer");
}

} // namespace

int JsonCodec<int>::decode(const Json& value) { return decodeInteger<int>(value); }
qint64 JsonCodec<qint64>::decode(const Json& value) { return decodeInteger<qint64>(value); }

Json JsonCodec<double>::encode(double value) {
    // The library would write NaN or infinity as null, which would later read as a missing member.
    if (!std::isfinite(value)) throw JsonDecodeError("a number that is not finite cannot be written");
    return value;
}

double JsonCodec<double>::decode(const Json& value) {
    // Integers are accepted as well, so a stored 3 reads as 3.0.
    if (!value.is_number()) fail("expected a number");
    return value.get<double>();
}

std::string JsonCodec<std::string>::decode(const Json& value) {
    if (!value.is_string()) fail("expected a string");
    return value.get<std::string>();
}

QString JsonCodec<QString>::decode(const Json& value) {
    if (!value.is_string()) fail("expected a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

QUuid JsonCodec<QUuid>::decode(const Json& value) {
    if (!value.is_string()) fail("expected a UUID string");
    const auto& text = value.get_ref<const std::string&>();
    // Only the canonical 36-character form, in either case.
    QUuid id = text.size() == 36 ? QUuid::fromString(QAnyStringView(text.data(), qsizetype(text.size())))
                                 : QUuid();
    // QUuid is null both for unreadable text and for the nil UUID, so the text itself has to tell
    // them apart.
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000") fail("unreadable UUID \"" + text + "\"");
    return id;
}

} // namespace lumera
