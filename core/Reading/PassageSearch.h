#pragma once

#include <QSet>
#include <QString>

namespace lumera {

// Passage search compares words by their stems and passes over words that carry no meaning.
// The two word sets live here, beside the stemmer, because key-idea placement in the reading
// plan needs them too.
namespace PassageSearch {

// The 124 lower-case English words that a question is not searched by.
const QSet<QString>& stopWords();

// Porter stems of 160 common words; the ranking weighs a term with such a stem lower.
const QSet<QString>& commonStems();

} // namespace PassageSearch

} // namespace lumera
