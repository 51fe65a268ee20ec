#pragma once

#include "Model/JsonCoding.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumera::WriterText {

// The first `count` user-perceived characters of a text.
QString leading(const QString& text, qsizetype count);

// User-perceived characters.
qsizetype length(const QString& text);

// The pieces between runs of white space (every Unicode white-space character), joined by
// one space.
QString squeezed(const QString& text);

// Trimmed of white space and line breaks at both ends.
QString trimmed(const QString& text);

// The first sentence of a text as the sentence segmenter finds it, trimmed; the whole
// trimmed text when no sentence is found.
QString firstSentence(const QString& text);

// Replies are bounded where they are read, so that a runaway reply is never stored or laid
// out. A text the checks keep whole holds at most `keptText` characters (UTF-16 code units),
// many times what any prompt asks for; past it the reply fails to decode, as a reply that
// does not fit its format does, and the reader sees that the call failed. A text the checks
// already cut or drop by its length is left to them. A list is read only up to the most a
// writer can use; the entries past it are never looked at.
inline constexpr qsizetype keptText = 4'000;

QString boundedText(const Json& text, qsizetype most = keptText);
QString boundedText(const Json& object, std::string_view key, qsizetype most = keptText);
std::optional<QString> boundedOptionalText(const Json& object, std::string_view key,
                                           qsizetype most = keptText);

// What the codec of T decodes (T itself, or the value a tag type stands for).
template <class T> using Decoded = decltype(JsonCodec<T>::decode(std::declval<const Json&>()));

// The first `most` entries of an array, each decoded through its codec.
template <class T> std::vector<Decoded<T>> firstEntries(const Json& array, std::size_t most) {
    JsonCoding::requireArray(array, "an array");
    std::vector<Decoded<T>> entries;
    for (std::size_t i = 0; i < std::min(most, array.size()); ++i)
        entries.push_back(JsonCodec<T>::decode(array[i]));
    return entries;
}

// The first `most` entries of a list member; none when it is missing or null.
template <class T>
std::optional<std::vector<Decoded<T>>>
optionalFirstEntries(const Json& object, std::string_view key, std::size_t most) {
    const Json* member = JsonCoding::find(object, key);
    if (!member) return std::nullopt;
    try {
        return firstEntries<T>(*member, most);
    } catch (const JsonDecodeError& error) {
        JsonCoding::fail("\"" + std::string(key) + "\": " + error.what());
    }
}

// The first `most` entries of a required list member.
template <class T>
std::vector<Decoded<T>> firstEntries(const Json& object, std::string_view key, std::size_t most) {
    std::optional<std::vector<Decoded<T>>> entries = optionalFirstEntries<T>(object, key, most);
    if (!entries) JsonCoding::fail("missing member \"" + std::string(key) + "\"");
    return std::move(*entries);
}

// A closed object of a reply format: every property required, in the order given, and
// nothing else allowed.
Json closedObject(std::initializer_list<std::pair<const char*, Json>> properties);
Json stringType();
Json arrayOf(Json items);

} // namespace lumera::WriterText
