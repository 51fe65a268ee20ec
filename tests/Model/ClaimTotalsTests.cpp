/*
 * Counts claims by standing and words the counts as one line. Totals are built both from lists of
 * claims and directly from four numbers, which stand in the order sourced, inference, not
 * verified, not checked. A document works its totals out from its optional list of claims.
 */
#include "Model/ClaimTotals.h"
#include "Model/Document.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Check = SourceRef::Check;

const Check codePassed = Check::passed(SourceRef::QuoteKind::code);
const Check tooShortCheck = Check::failed({SourceRef::Failure::Kind::tooShort});

Claim totalsClaim(bool inference, std::vector<Check> checks) {
    std::vector<SourceRef> sources;
    for (const auto& check : checks)
        sources.push_back(SourceRef::inFile("a.c", 1, 1, "x", check));
    return {QStringLiteral("c1"), Claim::Anchor::text(QStringLiteral("b2"), 0, 5), inference,
            sources};
}

} // namespace

TEST(ClaimTotals, TotalsAndTheirLine) {
    // The claim without sources counts as not verified. The inference counts as an inference
    // although its one check failed, which gives 3, 1, 1 and 0.
    const ClaimTotals mixed =
        ClaimTotals::of({totalsClaim(false, {codePassed}), totalsClaim(false, {codePassed}), totalsClaim(false, {codePassed}),
                         totalsClaim(false, {}), totalsClaim(true, {tooShortCheck})});
    EXPECT_EQ(mixed, (ClaimTotals{3, 1, 1, 0}));
    EXPECT_EQ(mixed.count(), 5);
    EXPECT_EQ(mixed.line(), QStringLiteral("3 sourced \u00B7 1 inference \u00B7 1 not verified"));
    EXPECT_FALSE(mixed.noneVerified());

    struct Case {
        ClaimTotals totals;
        QString line;
        bool noneVerified;
    };
    // The first two counts are printed even at zero, the last two only when above zero. Both
    // totals reported as none verified have no sourced claim and at least one not verified, so an
    // empty list isn't reported that way.
    const std::vector<Case> cases{
        {ClaimTotals::of({}), QStringLiteral("0 sourced \u00B7 0 inference"), false},
        {{0, 0, 2, 0}, QStringLiteral("0 sourced \u00B7 0 inference \u00B7 2 not verified"), true},
        {{1, 0, 0, 4}, QStringLiteral("1 sourced \u00B7 0 inference \u00B7 4 not checked"), false},
        {{0, 2, 1, 1},
         QStringLiteral("0 sourced \u00B7 2 inference \u00B7 1 not verified \u00B7 1 not checked"),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.totals.line(), c.line);
        EXPECT_EQ(c.totals.noneVerified(), c.noneVerified) << c.line.toStdString();
    }
}

TEST(ClaimTotals, ADocumentHasTotalsOnlyWithAListOfClaims) {
    Document page;
    EXPECT_EQ(page.claimTotals(), std::nullopt);
    // An empty list differs from no list: it gives totals of zero instead of nullopt.
    page.claims.emplace();
    EXPECT_EQ(page.claimTotals(), ClaimTotals{});
    EXPECT_EQ(page.claimTotals()->line(), QStringLiteral("0 sourced \u00B7 0 inference"));
    // Claims added later must show up, so totals can't be kept from the earlier call.
    page.claims->push_back(totalsClaim(false, {}));
    page.claims->push_back(totalsClaim(false, {codePassed}));
    EXPECT_EQ(page.claimTotals(), (ClaimTotals{1, 0, 1, 0}));
}
