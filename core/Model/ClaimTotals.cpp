/*
 * Sorts a page's claims by how each one stands, keeps one total per standing, and turns the totals
 * into a short line of text. Document::claimTotals is the way in from a whole document.
 */
#include "Model/ClaimTotals.h"

#include "Model/Document.h"

#include <QStringList>

namespace lumera {

ClaimTotals ClaimTotals::of(const std::vector<Claim>& claims) {
    ClaimTotals totals;
    for (const auto& claim : claims) {
        switch (claim.standing()) {
        case Claim::Standing::sourced:
            ++totals.sourced;
            break;
        case Claim::Standing::inference:
            ++totals.inference;
            break;
        case Claim::Standing::failed:
            ++totals.failed;
            break;
        case Claim::Standing::unchecked:
            ++totals.unchecked;
            break;
        }
    }
    return totals;
}

QString ClaimTotals::line() const {
    // These two parts stand even at zero, so an empty list of claims reads "0 sourced · 0
    // inference".
    QStringList parts{QString::number(sourced) + QStringLiteral(" sourced"),
                      QString::number(inference) + QStringLiteral(" inference")};
    if (failed > 0) parts.append(QString::number(failed) + QStringLiteral(" not verified"));
    if (unchecked > 0) parts.append(QString::number(unchecked) + QStringLiteral(" not checked"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<ClaimTotals> Document::claimTotals() const {
    // No list gives no totals, while a list that is empty gives totals that are all zero.
    if (!claims) return std::nullopt;
    return ClaimTotals::of(*claims);
}

} // namespace lumera
