#pragma once

#include "Model/Document.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumera {

// How far the passage index has come, over documents and margin threads together.
struct PassageIndexProgress {
    std::int64_t indexed = 0; // rows whose passages are written
    std::int64_t failed = 0;  // rows whose stored body could not be read
    std::int64_t total = 0;

    bool isDone() const { return indexed + failed >= total; }

    friend bool operator==(const PassageIndexProgress&, const PassageIndexProgress&) = default;
};

// One searchable piece of a document: a block with text, under the heading above it.
struct IndexedPassage {
    int block = 0; // position in the document's block list
    std::optional<QString> heading;
    QString text;

    friend bool operator==(const IndexedPassage&, const IndexedPassage&) = default;
};

// The document's passages in block order. Headings, separators and blocks without text give
// none; a table gives one passage of its rows; the source list of an answer page is left out.
std::vector<IndexedPassage> passagesOf(const Document& document);

} // namespace lumera
