#pragma once

#include "Model/Document.h"

namespace lumera::testing {

// The one copy of the reader's and the store's tests: two copies clash in a batch.
inline Block paragraph(const QString& id, const QString& text) {
    return Block{id, Block::Kind::paragraph(), {Run{text}}, {}, {}, {}};
}

} // namespace lumera::testing
