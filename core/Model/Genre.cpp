/*
 * Maps genres to their stored texts and back through one shared table, so that writing and reading
 * cannot drift apart.
 */
#include "Model/Genre.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

// A genre without a row here would be written as empty text and read back as `other`.
constexpr std::array<std::pair<Genre, std::string_view>, 7> genreTexts{{
    {Genre::news, "news"},
    {Genre::essay, "essay"},
    {Genre::textbook, "textbook"},
    {Genre::narrative, "narrative"},
    {Genre::technical, "technical"},
    {Genre::aiReply, "ai_reply"},
    {Genre::other, "other"},
}};

} // namespace

std::string_view genreText(Genre genre) {
    return JsonCoding::enumToString(genreTexts, genre);
}

Genre genreFromText(std::string_view text) {
    // The comparison is exact, so "Essay" gives `other`, not `essay`.
    return JsonCoding::enumFromString(genreTexts, text).value_or(Genre::other);
}

Genre JsonCodec<Genre>::decode(const Json& value) {
    if (!value.is_string()) JsonCoding::fail("expected a genre string");
    return genreFromText(value.get_ref<const std::string&>());
}

} // namespace lumera
