/*
 * Checks the freshness findings held by a session's source pane: how they turn into marks on
 * claims and into notices for views. The sessions are built straight from a page made in memory
 * with a fake clock, without a store or a host. Findings go in through setFreshness and
 * setSourceState, and the tests then read the marks back or collect the fields named by the
 * changed signal.
 */
#include "ReaderTestSupport.h"

namespace lumera::testing {
namespace {

using PaneField = SourcePaneModel::Field;
using Mark = SourcePaneModel::CitationMark;
using State = PageFreshness::State;
using Case = State::Case;

// A written page of three one-sentence paragraphs, each holding one claim that cites one
// passed source.
LibraryEntry page() {
    Document made = document({paragraph("b1", "Tides turn twice a day."),
                              paragraph("b2", "The moon pulls the sea."),
                              paragraph("b3", "Storms raise the water.")});
    made.generated = GeneratedPage{};
    std::vector<Claim> claims;
    for (const char* block : {"b1", "b2", "b3"}) {
        // Dropping the first letter turns b1 into c1, b2 into c2 and b3 into c3. The findings set
        // in the tests refer to the claims by these ids.
        const QString id = QStringLiteral("c") + QString::fromLatin1(block).mid(1);
        claims.push_back(Claim{id, Claim::Anchor::text(block, 0, 5), false,
                               {SourceRef::inFile("tides.c", 1, 2, "int",
                                                  SourceRef::Check::passed(SourceRef::QuoteKind::code))}});
    }
    made.claims = claims;
    return LibraryEntry{made};
}

TEST(ReaderFreshness, ChangedAndGoneSourcesMarkTheirClaims) {
    ReaderSession session(page(), 300, std::make_shared<FakeReaderClock>());
    ASSERT_TRUE(session.citations());
    // Asks the pane anew at each call and keeps the order of the claims, so one lambda serves
    // before and after the findings arrive.
    const auto marks = [&session] {
        std::vector<QString> labels;
        for (const Claim& claim : session.citations()->claims)
            labels.push_back(SourcePaneModel::markLabel(session.sourcePane().citationMark(claim)));
        return labels;
    };
    EXPECT_EQ(marks(), (std::vector<QString>{"", "", ""}));

    // Each claim cites one source, so each list holds one state. The key is the claim's id.
    session.sourcePane().setFreshness(PageFreshness(true, std::nullopt,
                                       {{"c1", {State::changed({1})}},
                                        {"c2", {State::moved(4)}},
                                        {"c3", {State::of(Case::fileGone)}}}));
    // A moved source is still the same text: not flagged.
    EXPECT_EQ(marks(), (std::vector<QString>{"changed", "", "source gone"}));
    const ReadingPlan::Section& section = session.plan().sections.front();
    std::vector<QString> flagged;
    for (const Claim& claim : session.sourcePane().flaggedClaims(section))
        flagged.push_back(claim.id);
    EXPECT_EQ(flagged, (std::vector<QString>{"c1", "c3"}));
    // One more than the flagged claims: the sentence marks do not leave out the claim whose source
    // only moved.
    EXPECT_EQ(session.sourcePane().sentenceMarks().size(), 3u);
}

TEST(ReaderFreshness, ObserversHearOnlyOfNewValues) {
    ReaderSession session(page(), 300, std::make_shared<FakeReaderClock>());
    std::vector<PaneField> heard;
    // The pane has one signal for all its fields, so notices about other fields are filtered out
    // here.
    QObject::connect(&session.sourcePane(), &SourcePaneModel::changed, [&heard](PaneField field) {
        if (field == PaneField::freshness || field == PaneField::sourceState) heard.push_back(field);
    });
    // Six calls follow and four notices are expected. The second setFreshness and the second
    // gone() repeat the value already held and stay silent; the change to "ab" and the clearing
    // with nullopt are new values.
    const PageFreshness checked(true, std::nullopt, {{"c1", {State::changed({1})}}});
    session.sourcePane().setFreshness(checked);
    session.sourcePane().setFreshness(checked);
    session.sourcePane().setSourceState(SourceFreshness::State::gone());
    session.sourcePane().setSourceState(SourceFreshness::State::gone());
    session.sourcePane().setSourceState(SourceFreshness::State::changed("ab"));
    session.sourcePane().setFreshness(std::nullopt);
    EXPECT_EQ(heard, (std::vector<PaneField>{PaneField::freshness, PaneField::sourceState, PaneField::sourceState,
                                         PaneField::freshness}));
    // Clearing the freshness leaves the source state as it was; the two are set independently.
    EXPECT_EQ(session.sourcePane().sourceState(), SourceFreshness::State::changed("ab"));
}

TEST(ReaderFreshness, TheSourcePaneWidthTakesOnlyUsableWidths) {
    ReaderSession session(page(), 300, std::make_shared<FakeReaderClock>());
    EXPECT_EQ(session.sourcePane().sourceWidth(), 380);
    int heard = 0;
    QObject::connect(&session.sourcePane(), &SourcePaneModel::changed,
                     [&heard](PaneField field) { heard += field == PaneField::sourceWidth; });
    // Only the first 420 is both usable and new, so one notice is heard. NaN needs a check of its
    // own: it is unequal even to itself, and a test for "same as before" would let it through.
    // Infinity and -8 leave 420 in place.
    for (const double width : {420.0, 420.0, std::nan(""), std::numeric_limits<double>::infinity(), -8.0})
        session.sourcePane().setSourceWidth(width);
    EXPECT_EQ(session.sourcePane().sourceWidth(), 420);
    EXPECT_EQ(heard, 1);
}

} // namespace
} // namespace lumera::testing
