#pragma once

#include "Model/JsonCoding.h"

#include <string_view>

namespace lumera {

// The kind of text a document is, as its section plan judged it.
enum class Genre { news, essay, textbook, narrative, technical, aiReply, other };

// The stored text of a genre ("ai_reply" for aiReply).
std::string_view genreText(Genre genre);

// Any text names a genre: one that is none of the seven reads as `other`, so that a stored
// plan or a reply naming a genre we do not know stays readable.
Genre genreFromText(std::string_view text);

// Only a value that is not text at all fails.
template <> struct JsonCodec<Genre> {
    static Json encode(Genre value) { return std::string(genreText(value)); }
    static Genre decode(const Json& value);
};

} // namespace lumera
