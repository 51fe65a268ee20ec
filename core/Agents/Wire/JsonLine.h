#pragma once

#include "Platform/JsonNesting.h"

#include <QByteArray>
#include <QByteArrayView>
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace lumera {

// JSON as it travels on the agent path: one compact line per message, "/" unescaped,
// nothing that throws.
namespace JsonLine {

using Object = nlohmann::ordered_json;

// The bytes with every sequence that is not UTF-8 replaced by U+FFFD, so that a stray
// byte costs one character instead of the whole message.
QByteArray repaired(QByteArrayView bytes);

// The value as compact JSON; text that is not UTF-8 is replaced, and a value that still
// cannot be written is "{}".
QByteArray compact(const Object& value);

// The bytes read as JSON, or none: also for a NUL byte anywhere and for nesting deeper than
// `deepest`.
std::optional<Object> parse(QByteArrayView bytes, int deepest = JsonNesting::deepest);

// The exact bytes of a top-level member's value in a JSON object text that parsed; the last
// one wins when the key repeats, as it does for the parser. None when the member is absent.
std::optional<QByteArray> member(QByteArrayView objectText, std::string_view key);

} // namespace JsonLine

} // namespace lumera
