/*
 * Converts frame reasons to and from their text names through one shared table, and hashes frames.
 */
#include "Reading/ReadingFrame.h"

#include "Model/Hashing.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

using Reason = ReadingFrame::Reason;

// Both conversions scan this table, so a new Reason needs a row here and a larger array size;
// without a row rawValue gives a null string.
constexpr std::array<std::pair<Reason, const char16_t*>, 10> reasonNames{{
    {Reason::word, u"word"},
    {Reason::bound, u"bound"},
    {Reason::term, u"term"},
    {Reason::name, u"name"},
    {Reason::code, u"code"},
    {Reason::number, u"number"},
    {Reason::key, u"key"},
    {Reason::long_, u"long"},
    {Reason::heading, u"heading"},
    {Reason::card, u"card"},
}};

} // namespace

QString ReadingFrame::rawValue(Reason reason) {
    for (const auto& [value, name] : reasonNames)
        if (value == reason) return QString::fromUtf16(name);
    return {};
}

std::optional<ReadingFrame::Reason> ReadingFrame::fromRawValue(QStringView text) {
    for (const auto& [value, name] : reasonNames)
        if (text == QStringView(name)) return value;
    return std::nullopt;
}

} // namespace lumera

// Hashes the same three fields that equality compares, so equal frames hash alike.
std::size_t
std::hash<lumera::ReadingFrame>::operator()(const lumera::ReadingFrame& value) const noexcept {
    return lumera::Hashing::of(value.tokens, value.head, value.reason);
}
