#include "Model/Claim.h"
#include "Model/ClaimTotals.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Check = SourceRef::Check;
using Failure = SourceRef::Failure;
using Kind = Failure::Kind;

SourceRef fileSource(Check check) {
    return SourceRef::inFile(QStringLiteral("src/a.c"), 12, 18, QStringLiteral("int x = 1;"),
                             check);
}

Claim claim(bool inference, std::vector<Check> checks) {
    std::vector<SourceRef> sources;
    for (const auto& check : checks)
        sources.push_back(fileSource(check));
    return {QStringLiteral("c1"), Claim::Anchor::text(QStringLiteral("b2"), 0, 5), inference,
            sources};
}

const Check passed = Check::passed(SourceRef::QuoteKind::code);
const Check unchecked = Check::unchecked();
const Check tooShort = Check::failed({Kind::tooShort});
const Check notInFile = Check::failed({Kind::notInFile});

CitedFile snapshot() {
    return {SourceRecord{Date{10.5}, 42, 1700000000.25, QStringLiteral("ab12")},
            {QStringLiteral("int x = 1;"), QString()},
            2,
            std::nullopt};
}

} // namespace

TEST(Claim, StandingAndFailureSentenceFollowTheFirstRuleThatApplies) {
    using Standing = Claim::Standing;
    struct Case {
        const char* what;
        Claim claim;
        Standing standing;
        std::optional<QString> failure;
    };
    const std::vector<Case> cases{
        {"inference with failed sources", claim(true, {tooShort, notInFile}), Standing::inference,
         std::nullopt},
        {"inference without sources", claim(true, {}), Standing::inference, std::nullopt},
        {"no sources", claim(false, {}), Standing::failed, QStringLiteral("No citation")},
        {"failed beside unchecked", claim(false, {unchecked, tooShort}), Standing::failed,
         QStringLiteral("Quote too short to check")},
        {"first failure speaks", claim(false, {passed, notInFile, tooShort}), Standing::failed,
         QStringLiteral("Quote is not in this file")},
        {"passed beside unchecked", claim(false, {passed, unchecked}), Standing::unchecked,
         std::nullopt},
        {"all passed", claim(false, {passed, passed}), Standing::sourced, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.claim.standing(), c.standing) << c.what;
        EXPECT_EQ(c.claim.failure(), c.failure) << c.what;
    }
}

TEST(Claim, FailureSentencesAndWhetherLinesMayShow) {
    struct Case {
        Failure failure;
        const char* message;
        bool mayShowLines;
    };
    const std::vector<Case> cases{
        {{Kind::outsideFolder}, "Path is outside the folder", false},
        {{Kind::notInCopy}, "File was not among what the run could read", false},
        {Failure::noSuchLines(12), "File has 12 lines", true},
        {Failure::noSuchLines(1), "File has 1 line", true},
        {Failure::noSuchLines(0), "File has 0 lines", true},
        {{Kind::tooWide}, "Cites too many lines", true},
        {{Kind::tooShort}, "Quote too short to check", true},
        {Failure::notAtLines(7), "Quote is at line 7, not these", true},
        {{Kind::notInFile}, "Quote is not in this file", true},
        {{Kind::documentNotRead}, "Document was not in this run", false},
        {{Kind::noSuchBlock}, "No such passage in this document", true},
        {Failure::notAtBlock(QStringLiteral("b7")), "Quote is in another passage of this document",
         true},
        {{Kind::notInDocument}, "Quote is not in this document", true},
        {{Kind::documentByLine}, "Cites a document by line, not by passage", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(c.failure.mayShowLines(), c.mayShowLines) << c.message;
    }
}

TEST(Claim, FailuresCompareByCaseAndTheirOwnPayload) {
    EXPECT_EQ(Failure::notAtLines(3), Failure::notAtLines(3));
    EXPECT_NE(Failure::notAtLines(3), Failure::notAtLines(4));
    EXPECT_NE(Failure::notAtLines(3), Failure::noSuchLines(3));
    EXPECT_NE(Failure::notAtBlock("b1"), Failure::notAtBlock("b2"));
    Failure stray{Kind::tooWide};
    stray.fileLines = 9; // a payload of another case does not count
    EXPECT_EQ(stray, Failure{Kind::tooWide});
    EXPECT_NE(Check::passed(SourceRef::QuoteKind::code), Check::passed(SourceRef::QuoteKind::doc));
    EXPECT_NE(Check::unchecked(), Check::failed({Kind::tooWide}));
}

TEST(Claim, TotalsAndTheirLine) {
    const ClaimTotals mixed =
        ClaimTotals::of({claim(false, {passed}), claim(false, {passed}), claim(false, {passed}),
                         claim(false, {}), claim(true, {tooShort})});
    EXPECT_EQ(mixed, (ClaimTotals{3, 1, 1, 0}));
    EXPECT_EQ(mixed.count(), 5);
    EXPECT_EQ(mixed.line(), QStringLiteral("3 sourced \u00B7 1 inference \u00B7 1 not verified"));
    EXPECT_FALSE(mixed.noneVerified());

    struct Case {
        ClaimTotals totals;
        QString line;
        bool noneVerified;
    };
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

TEST(Claim, LocationOfASource) {
    SourceRef::Passage titled{QStringLiteral("notes.md"), std::nullopt, QStringLiteral("Notes"),
                              "b3"};
    SourceRef::Passage untitled{QStringLiteral("notes.md"), std::nullopt, std::nullopt, "b3"};
    CitedFile standIn = snapshot();
    standIn.original = QStringLiteral("docs/report.pdf");
    struct Case {
        SourceRef source;
        QString location;
    };
    const std::vector<Case> cases{
        {SourceRef::inPassage(titled, "q", unchecked), QStringLiteral("Notes")},
        {SourceRef::inPassage(untitled, "q", unchecked), QStringLiteral("notes.md")},
        {SourceRef::inFile("src/a.c", 12, 12, "q", unchecked), QStringLiteral("src/a.c:12")},
        {SourceRef::inFile("src/a.c", 12, 18, "q", unchecked), QStringLiteral("src/a.c:12-18")},
        {SourceRef::inFile("src/a.c", 5, 3, "q", unchecked), QStringLiteral("src/a.c:5-3")},
        {SourceRef::inFile("docs/report.txt", 1, 2, "q", passed, standIn),
         QStringLiteral("docs/report.pdf")},
        {SourceRef::inFile("src/a.c", 1, 2, "q", passed, snapshot()),
         QStringLiteral("src/a.c:1-2")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.source.location(), c.location);
}

TEST(Claim, QuoteKindsHaveTextsAndLabels) {
    using QuoteKind = SourceRef::QuoteKind;
    for (auto kind : {QuoteKind::code, QuoteKind::comment, QuoteKind::doc})
        EXPECT_EQ(SourceRef::quoteKind(SourceRef::rawValue(kind)), kind);
    EXPECT_EQ(SourceRef::label(QuoteKind::comment), QStringLiteral("Comment"));
    EXPECT_EQ(SourceRef::quoteKind("Code"), std::nullopt);
    EXPECT_EQ(SourceRef::quoteKind(""), std::nullopt);
}

TEST(Claim, AnchorsNameTheirBlock) {
    EXPECT_EQ(Claim::Anchor::text("b4", 3, 9).block(), QStringLiteral("b4"));
    EXPECT_EQ(Claim::Anchor::row("b5", 0).block(), QStringLiteral("b5"));
    EXPECT_EQ(Claim::Anchor::row("b5", 0).asText(), nullptr);
    EXPECT_NE(Claim::Anchor::text("b5", 0, 0), Claim::Anchor::row("b5", 0));
}
