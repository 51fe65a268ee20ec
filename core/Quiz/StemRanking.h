#pragma once

#include "Library/Search/PassageResult.h"

#include <QString>
#include <vector>

namespace lumera {

// Orders a document's passages by how many of a question's word stems they share, without
// a full-text search.
namespace MarginAsk {

// Lower-cased words of more than two characters that are not stop words, each stemmed; in
// word order, repeats kept.
std::vector<QString> stems(const QString& text);

// The passages sharing at least one distinct stem with `text`, most shared first; equal
// counts keep their order.
std::vector<PassageHit> ranked(const std::vector<PassageHit>& passages, const QString& text);

} // namespace MarginAsk

} // namespace lumera
