#pragma once

#include "Model/Claim.h"

#include <QString>
#include <vector>

namespace lumera {

// How many claims of a page stand each way; derived, never stored.
struct ClaimTotals {
    qint64 sourced = 0;
    qint64 inference = 0;
    qint64 failed = 0;
    qint64 unchecked = 0;

    static ClaimTotals of(const std::vector<Claim>& claims);

    qint64 count() const { return sourced + inference + failed + unchecked; }
    // Some claims failed and none is sourced.
    bool noneVerified() const { return sourced == 0 && failed > 0; }
    // "3 sourced · 0 inference · 1 not verified"; the last two parts only when not zero.
    QString line() const;

    friend bool operator==(const ClaimTotals&, const ClaimTotals&) = default;
};

} // namespace lumera
