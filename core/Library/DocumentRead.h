#pragma once

#include "Model/Date.h"

#include <optional>

namespace lumera {

// The reading dates of one document; all absent for a document without a reading row.
struct DocumentRead {
    std::optional<Date> importedAt;
    std::optional<Date> savedAt;
    std::optional<Date> openedAt;
    std::optional<Date> skimmedAt;
    std::optional<Date> readAt;
    std::optional<Date> lastAt;

    friend bool operator==(const DocumentRead&, const DocumentRead&) = default;
};

} // namespace lumera
