#include "Import/PDF/PDFPageStages.h"
#include "PDFHostileFiles.h"
#include "PDFTestDocuments.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;
using PDFImporter::ReadingPlan;

// A lone staged copy reads its text into lines apart; copies beside each other do not.
TEST(PDFPageStagesTests, PlanStagesTheCopiesOnlyWhenEachHasASecondCore) {
    struct Case {
        int pages, cores, copies;
        bool staged, apart;
    };
    for (const Case& c : std::vector<Case>{{456, 1, 1, false, false},
                                           {456, 2, 2, false, false},
                                           {456, 6, 4, false, false},
                                           {456, 8, 4, true, false},
                                           {456, 64, 4, true, false},
                                           {40'000, 8, 2, true, false},
                                           {40'000, 3, 2, false, false},
                                           {40'000, 4, 2, true, false},
                                           {100'000, 2, 1, true, true},
                                           {100'000, 3, 1, true, true},
                                           {100'000, 8, 1, true, true},
                                           {100'000, 1, 1, false, false},
                                           {1, 0, 1, false, false}}) {
        const ReadingPlan plan = PDFImporter::readingPlan(c.pages, c.cores, 4, 64'000);
        EXPECT_EQ(plan.copies, c.copies) << c.pages << " pages on " << c.cores << " cores";
        EXPECT_EQ(plan.staged, c.staged) << c.pages << " pages on " << c.cores << " cores";
        EXPECT_EQ(plan.readsApart, c.apart) << c.pages << " pages on " << c.cores << " cores";
    }
}

// The importer reads a book with a copy a core, up to eight, each weighing its own pages once
// one weigher could not feed them all: on eight cores four copies fed by one weigher left half
// the cores idle while the reader waited.
TEST(PDFPageStagesTests, TheImporterReadsABookWithACopyACore) {
    struct Case {
        int pages, cores, copies;
        bool staged;
    };
    for (const Case& c : std::vector<Case>{{424, 2, 2, false},
                                           {424, 4, 4, false},
                                           {424, 8, 8, false},
                                           {424, 15, 8, false},
                                           {424, 64, 8, false},
                                           {40'000, 8, 2, true},
                                           {100'000, 8, 1, true}}) {
        const ReadingPlan plan = PDFImporter::readingPlan(c.pages, c.cores);
        EXPECT_EQ(plan.copies, c.copies) << c.pages << " pages on " << c.cores << " cores";
        EXPECT_EQ(plan.staged, c.staged) << c.pages << " pages on " << c.cores << " cores";
    }
    // More copies than one weigher feeds are never staged, whatever the cores.
    EXPECT_FALSE(PDFImporter::readingPlan(424, 64, 6, 64'000).staged);
    EXPECT_TRUE(PDFImporter::readingPlan(424, 64, 4, 64'000).staged);
}

// Each copy reads its own stretch in order; one done with its own takes the ends of the
// stretches before it, nearest first, then the fronts of those after; every page goes once.
TEST(PDFPageStagesTests, CopiesReadStretchesOfTheirOwnAndThenHelpTheNearest) {
    PDFImporter::PageStretches stretches(10, 3); // 0..<3, 3..<6, 6..<10
    const auto next = [&](std::size_t copy) { return stretches.next(copy).value_or(99); };
    EXPECT_EQ(next(0), 0u);
    EXPECT_EQ(next(1), 3u);
    EXPECT_EQ(next(2), 6u);
    EXPECT_EQ(next(1), 4u);
    EXPECT_EQ(next(1), 5u);
    EXPECT_EQ(next(1), 2u); // its own done: the end of the stretch before it
    EXPECT_EQ(next(1), 1u);
    EXPECT_EQ(next(1), 7u); // nothing left before it: the front of the stretch after it
    EXPECT_EQ(next(2), 8u);
    EXPECT_EQ(next(0), 9u);
    EXPECT_FALSE(stretches.next(0));
    EXPECT_FALSE(stretches.next(2));

    // More copies than pages, and a copy past the last stretch: nothing is lost or repeated.
    for (const auto& [positions, copies] : std::vector<std::pair<std::size_t, std::size_t>>{{2, 5}, {7, 1}, {0, 3}}) {
        PDFImporter::PageStretches few(positions, copies);
        std::vector<std::size_t> taken;
        for (std::size_t copy = 0;; copy = (copy + 1) % (copies + 1)) {
            const auto position = few.next(copy);
            if (!position) break;
            taken.push_back(*position);
        }
        std::sort(taken.begin(), taken.end());
        std::vector<std::size_t> all(positions);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(taken, all) << positions << " pages, " << copies << " copies";
    }
}

// Honest pages, one coded as an image and one past a page's operators: every plan reads them
// alike, whichever thread took which step.
TEST(PDFPageStagesTests, EveryPlanReadsThePagesAlike) {
    std::vector<PageSpec> pages;
    for (int i = 0; i < 9; ++i)
        pages.push_back(honestPage(i));
    pages[3].contentDictionary = "/Filter [/FlateDecode /DCTDecode]";
    pages[6] = pathBombPage(1'000'000);
    const QByteArray bytes = document(pages);
    const auto own = openDocument(bytes);
    ASSERT_TRUE(own);
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8};

    ReadingBudget first;
    const auto inTurn = PDFImporter::readEachPage(all, bytes, {1, false}, first,
                                                  PDFImporter::Deadline::max(), own.get());
    ASSERT_EQ(inTurn.size(), all.size());
    EXPECT_FALSE(inTurn.at(3));
    ASSERT_TRUE(inTurn.at(6));
    EXPECT_TRUE(inTurn.at(6)->refused);
    for (int honest : {0, 1, 2, 4, 5, 7, 8}) {
        ASSERT_TRUE(inTurn.at(honest)) << honest;
        EXPECT_FALSE(inTurn.at(honest)->refused) << honest;
        EXPECT_EQ(inTurn.at(honest)->index, honest);
        EXPECT_GT(inTurn.at(honest)->letters, 30) << honest;
    }
    // The plans readingPlan makes: a lone copy reads apart, copies beside each other do not
    // and share one weigher.
    for (const ReadingPlan plan :
         {ReadingPlan{1, true, true}, ReadingPlan{3, true, false}, ReadingPlan{3, false}}) {
        ReadingBudget budget;
        EXPECT_EQ(PDFImporter::readEachPage(all, bytes, plan, budget, PDFImporter::Deadline::max(),
                                            own.get()),
                  inTurn)
            << plan.copies << (plan.staged ? " staged" : "") << (plan.readsApart ? " apart" : "");
    }
    // Without the caller's copy the first is opened from the bytes; bytes that open as no
    // document give no page.
    ReadingBudget alone, none;
    EXPECT_EQ(PDFImporter::readEachPage(all, bytes, {3, true, false}, alone,
                                        PDFImporter::Deadline::max(), nullptr),
              inTurn);
    EXPECT_TRUE(PDFImporter::readEachPage(all, QByteArray("%PDF-1.7 torn"), {3, true, false}, none,
                                          PDFImporter::Deadline::max(), nullptr)
                    .empty());
}

// A spent budget refuses every page it reaches; a passed deadline begins none.
TEST(PDFPageStagesTests, SpentBudgetAndPassedDeadlineReadNothing) {
    const QByteArray bytes = document({honestPage(0), honestPage(1), honestPage(2)});
    const auto own = openDocument(bytes);
    ASSERT_TRUE(own);
    for (const ReadingPlan plan : {ReadingPlan{1, false}, ReadingPlan{2, true}, ReadingPlan{1, true, true}}) {
        ReadingBudget spent;
        spent.spend(0, long(ReadingBudget::mostOperators) + 1);
        const auto refused = PDFImporter::readEachPage({0, 1, 2}, bytes, plan, spent,
                                                       PDFImporter::Deadline::max(), own.get());
        ASSERT_EQ(refused.size(), 3u);
        for (const auto& [index, page] : refused) {
            ASSERT_TRUE(page) << index;
            EXPECT_TRUE(page->refused) << index;
            EXPECT_TRUE(page->items.empty()) << index;
        }
        ReadingBudget fresh;
        const auto passed = std::chrono::steady_clock::now() - std::chrono::seconds(1);
        EXPECT_TRUE(
            PDFImporter::readEachPage({0, 1, 2}, bytes, plan, fresh, passed, own.get()).empty());
    }
}
