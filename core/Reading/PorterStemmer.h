#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace lumera {

// Reduces one lower-case English word to its Porter stem, so that "reading", "reads" and
// "read" compare as one word. Only words of 3 to 64 bytes made of "a"-"z" and "0"-"9" are
// stemmed; anything else comes back exactly as given (callers fold and lower-case first).
// Pure and stateless: safe on any thread.
namespace PorterStemmer {

inline constexpr std::size_t minimumBytes = 3;
inline constexpr std::size_t maximumBytes = 64;

std::string stem(std::string_view word);
QString stem(const QString& word);

} // namespace PorterStemmer

} // namespace lumera
