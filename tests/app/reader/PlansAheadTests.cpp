/*
 * Checks how a reading plan begun ahead of time reaches the session that opens its document. A
 * test starts a plan in the shared plansAhead() holder, then makes a ReaderSession, which either
 * takes that very plan or builds its own and drops the held one. The holder outlives each test, so
 * the fixture empties it on both sides.
 */
#include "ReaderTestSupport.h"

#include "reader/PlansAhead.h"
#include "reader/SectionSizes.h"

namespace lumera::testing {
namespace {

// Compares contents, so two plans built separately can match; whether a plan was handed over is
// tested by address instead.
bool samePlan(const ReadingPlan& a, const ReadingPlan& b) {
    return a.document == b.document && a.tokens == b.tokens && a.sentences == b.sentences &&
           a.sections == b.sections;
}

class PlansAheadTest : public ReaderStoreTest {
protected:
    Document doc = sectionedDocument();
    LibraryEntry entry = stored(doc);

    PlansAheadTest() { plansAhead().clear(); }
    ~PlansAheadTest() override { plansAhead().clear(); }

    // The plan begun for the document, once made.
    PlansAhead::Plan begun(const Document& document) {
        plansAhead().start(document);
        const auto making = plansAhead().making(document.id);
        // An EXPECT, since gtest's ASSERT macros cannot return from a function with a result; the
        // null below lets the caller assert.
        EXPECT_TRUE(making);
        return making ? making->result() : nullptr;
    }
    std::unique_ptr<ReaderSession> make(LibraryEntry item) {
        auto session = std::make_unique<ReaderSession>(std::move(item), 300, time, ReaderSettings(settingsFile));
        attach(*session);
        return session;
    }
};

TEST_F(PlansAheadTest, ATabOpenedOnTheDocumentReadTakesThePlanBegunForIt) {
    const PlansAhead::Plan made = begun(entry.document);
    ASSERT_TRUE(made);
    auto session = make(entry);
    EXPECT_EQ(&session->plan(), made.get());
    EXPECT_FALSE(plansAhead().making(doc.id)) << "handed over once";
    EXPECT_TRUE(samePlan(*made, ReadingPlan(entry.document, sectionSizes, true)));
}

// A plan is only ever the one of the very document the tab shows; any other held is let go.
TEST_F(PlansAheadTest, ATabOnAnotherDocumentBuildsItsOwnAndLetsTheOtherGo) {
    // The copy keeps the document's id and differs in text alone, so a match by id would wrongly
    // hand over this plan.
    Document changed = entry.document;
    changed.blocks.edit().back().runs.front().text += QStringLiteral(" One more sentence here.");
    const PlansAhead::Plan made = begun(changed);
    auto session = make(entry);
    EXPECT_NE(&session->plan(), made.get());
    EXPECT_TRUE(samePlan(session->plan(), ReadingPlan(entry.document, sectionSizes, true)));
    EXPECT_FALSE(plansAhead().making(doc.id));

    const Document other = blocksOf(1, 40);
    begun(other);
    auto again = make(entry);
    EXPECT_FALSE(plansAhead().making(other.id)) << "let go";
}

TEST_F(PlansAheadTest, OneIsHeldAtATime) {
    const Document other = blocksOf(2, 40);
    // This plan is not waited for: starting the second must displace the first even if it is still
    // being made.
    plansAhead().start(entry.document);
    begun(other);
    EXPECT_FALSE(plansAhead().making(doc.id));
    EXPECT_TRUE(plansAhead().take(other));
    EXPECT_FALSE(plansAhead().take(other));
}

} // namespace
} // namespace lumera::testing
