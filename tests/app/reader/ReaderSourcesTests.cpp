/*
 * Checks how the claims of a generated page are found, shown and stepped through in the source
 * pane, and how the pane follows the reader's moves. A page with five claims is stored and opened
 * as a session; its plan turns blocks into tokens, and the pane maps token ranges to claims and
 * claims back to positions. Tests that depend on what is on screen need the session from
 * onWrittenPage(), which has a pane size and a section laid out; the others work from the plan
 * alone.
 */
#include "ReaderTestSupport.h"

namespace lumera::testing {
namespace {

using Field = ReaderSession::Field;
using State = PageFreshness::State;

SourceRef fileSource() {
    return SourceRef::inFile("tides.c", 1, 2, "int", SourceRef::Check::passed(SourceRef::QuoteKind::code));
}

// The document id is new on each call, so the passage belongs to no document stored here. The
// outcome of the check is handed in, not worked out from a quote.
SourceRef passage(const QString& block, SourceRef::Check check) {
    return SourceRef::inPassage({"notes", QUuid::createUuid(), {}, block}, "Tides", std::move(check));
}

SourceRef::Check notRead() {
    return SourceRef::Check::failed({SourceRef::Failure::Kind::documentNotRead});
}

// A written page of three sections under headings, each opening with a one-sentence claim
// before 650 uncited words; a table closes the first, its first and third body rows cited. The
// claims are stored out of the table's row order, as a writer may list them.
Document writtenPage() {
    const QString said[] = {"Tides turn twice a day.", "The moon pulls the sea.", "Storms raise the water."};
    // The anchor covers the whole sentence from the start of the block, so `which` has to name the
    // text that the block begins with.
    const auto claimOn = [&](const char* id, const char* block, int which, std::vector<SourceRef> sources) {
        return Claim{id, Claim::Anchor::text(block, 0, said[which].size()), false, std::move(sources)};
    };
    Document made = document({heading("h1", "Tides"), paragraph("b1", said[0]), paragraph("p1", prose("Alpha", 650)),
                              Block{"t1", Block::Kind::table({{"Name", "Score"}, {"Ann", "3"}, {"Bo", "4"}, {"Cy", "5"}}),
                                    {}, {}, {}, {}},
                              heading("h2", "Moon"), paragraph("b2", said[1]), paragraph("p2", prose("Beta", 650)),
                              heading("h3", "Storms"), paragraph("b3", said[2]), paragraph("p3", prose("Gamma", 650))});
    made.generated = GeneratedPage{};
    // Row anchors count body rows from 0 and leave out the header: row 2 is Cy and row 0 is Ann.
    // c2 is therefore stored before c3 but stands below it in the table, which lets the tests tell
    // stored order from page order.
    made.claims = std::vector<Claim>{
        claimOn("c1", "b1", 0, {fileSource()}),
        Claim{"c2", Claim::Anchor::row("t1", 2), false, {fileSource()}},
        Claim{"c3", Claim::Anchor::row("t1", 0), false, {fileSource()}},
        claimOn("c4", "b2", 1,
                {passage("p1", notRead()), fileSource(),
                 passage("p2", SourceRef::Check::passed(SourceRef::QuoteKind::doc))}),
        claimOn("c5", "b3", 2, {passage("p3", notRead())}),
    };
    return made;
}

// The base class stores its own three-section document too, so tests have to open page.id, not
// doc.id. Its SetUp also fixes the type size, on which the words that fit on screen depend.
class ReaderSourcesTest : public OnPageTest {
protected:
    Document page = writtenPage();
    LibraryEntry pageEntry = stored(page);

    std::unique_ptr<ReaderSession> onWrittenPage() {
        auto session = open(page.id);
        session->setPaneSize({800, 600});
        session->goToSection(0);
        return session;
    }
    static std::vector<QString> ids(const std::vector<Claim>& claims) {
        std::vector<QString> out;
        for (const Claim& claim : claims)
            out.push_back(claim.id);
        return out;
    }
    // The first card in the plan, which is the page's one table, or -1 if there is none.
    static int cardToken(const ReaderSession& session) {
        for (const auto& token : session.plan().tokens)
            if (token.kind == ReadingPlan::Token::Kind::card)
                return session.plan().indexOf(token);
        return -1;
    }
    // The reference points into the session's citations, so the session must outlive it. An
    // unknown id throws, which fails the test instead of letting it go on with a wrong claim.
    static const Claim& claim(const ReaderSession& session, const QString& id) {
        for (const Claim& each : session.citations()->claims)
            if (each.id == id)
                return each;
        throw std::logic_error("no such claim");
    }
    // The first token of the block's first sentence.
    static int startOf(const ReaderSession& session, const QString& block) {
        // Tokens that are not words, such as a card, are skipped. The result is -1 when the block
        // has no word.
        const auto& blocks = session.plan().document.blocks;
        for (const auto& token : session.plan().tokens)
            if (token.isWord() && blocks[std::size_t(token.block)].id == block)
                return session.plan().indexOf(token);
        return -1;
    }
};

TEST_F(ReaderSourcesTest, ClaimsOfTokensAreListedOnceAtTheirFirstPlace) {
    auto session = open(page.id);
    SourcePaneModel& pane = session->sourcePane();
    ASSERT_TRUE(session->citations());
    const int card = cardToken(*session);
    ASSERT_GE(card, 0);
    ASSERT_EQ(session->plan().sections.size(), 3u);
    const int b1 = startOf(*session, "b1");
    const int p1 = startOf(*session, "p1");
    const int count = int(session->plan().tokens.size());
    struct Case {
        const char* name;
        TokenRange range;
        std::vector<QString> claims;
    };
    // Ranges leave out their upper end, so {card, card + 1} is the table alone. Results follow the
    // page, hence c3 before c2, and a range that runs past the plan is accepted and gives every
    // claim once.
    const Case cases[] = {
        {"a table card gives its body rows' claims in row order", {card, card + 1}, {"c3", "c2"}},
        {"two words of one sentence give its claim once", {b1, b1 + 2}, {"c1"}},
        {"words without a claim", {p1 + 30, p1 + 60}, {}},
        {"an empty range", {b1, b1}, {}},
        {"the whole plan, beyond its ends", {-5, count + 5}, {"c1", "c3", "c2", "c4", "c5"}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ids(pane.claimsInTokens(each.range)), each.claims) << each.name;
}

TEST_F(ReaderSourcesTest, SteppingWalksTheStoredClaimsWithoutWrapping) {
    struct Case {
        std::optional<QString> shown;
        int step;
        std::optional<QString> after;
    };
    // Steps follow stored order, so c2 leads to c3 although the table shows them the other way
    // round. They stop at the ends: c5 plus 1 stays c5, and c4 minus 2 lands on c2. With nothing
    // shown, or an id that no claim has, a step forward starts at the first claim; a step of 0 or
    // back from nothing gives the last.
    const Case cases[] = {
        {std::nullopt, 1, "c1"}, {std::nullopt, -1, "c5"}, {std::nullopt, 0, "c5"},
        {"c1", 1, "c2"},         {"c2", 1, "c3"},          {"c5", 1, "c5"},
        {"c1", -1, "c1"},        {"c4", -2, "c2"},         {"gone", 1, "c1"},
    };
    auto session = onWrittenPage();
    SourcePaneModel& pane = session->sourcePane();
    for (const Case& each : cases) {
        // Toggling the claim already shown would hide it. The fourth case ends on c2 and the fifth
        // starts by toggling c2, so without closing the pane it would step from nothing and give
        // c1.
        pane.closeSourcePane();
        if (each.shown)
            pane.toggleClaim(*each.shown);
        pane.stepClaim(each.step);
        EXPECT_EQ(pane.shownClaim(), each.after)
            << each.shown.value_or("none").toStdString() << " by " << each.step;
    }
}

TEST_F(ReaderSourcesTest, AClaimOnScreenIsShownInPlaceAndOneOffScreenIsReached) {
    auto session = onWrittenPage();
    SourcePaneModel& pane = session->sourcePane();
    const int position = session->position();
    // Taken after the session is set up, so saves made while opening and laying out the page are
    // not counted.
    const int before = saves;
    pane.showClaim(claim(*session, "c1"));
    EXPECT_EQ(pane.shownClaim(), "c1");
    EXPECT_EQ(session->position(), position) << "its sentence is on screen";
    EXPECT_EQ(saves, before);

    // c5 belongs to the third section, out of sight from the first, so showing it moves the reader
    // to its sentence and saves the new position once.
    pane.showClaim(claim(*session, "c5"));
    EXPECT_EQ(pane.shownClaim(), "c5");
    EXPECT_EQ(session->position(), startOf(*session, "b3"));
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(store->loadEntry(page.id)->position, startOf(*session, "b3"));
}

TEST_F(ReaderSourcesTest, FromTheOverviewAClaimIsAlwaysReached) {
    auto session = onWrittenPage();
    SourcePaneModel& pane = session->sourcePane();
    session->setOverviewEnabled(true);
    session->openOverview();
    ASSERT_EQ(session->screen(), ReaderSession::Screen::overview);
    // The page opens on the heading, before b1. If the position were already at b1, the move
    // checked below would prove nothing.
    ASSERT_NE(session->position(), startOf(*session, "b1")) << "the page opened on the heading";
    const int before = saves;
    pane.showClaim(claim(*session, "c1")); // its words were the last on the page
    EXPECT_EQ(session->screen(), ReaderSession::Screen::page);
    EXPECT_EQ(session->position(), startOf(*session, "b1"));
    EXPECT_EQ(saves, before + 1);
    EXPECT_EQ(pane.shownClaim(), "c1");
}

TEST_F(ReaderSourcesTest, AJumpKeepsTheShownClaimAmongTheWordsOnScreen) {
    auto session = onWrittenPage();
    SourcePaneModel& pane = session->sourcePane();
    const SourcePaneModel::PaneFile file{FolderLines{"/src", "tides.c", 1, 2}, "int"};
    pane.showFile(file);
    pane.toggleClaim("c1");
    ASSERT_EQ(pane.fileInPane(), file) << "toggling a claim keeps the file";

    // The pane holds a claim and a file independently. A jump replaces a claim that has left the
    // screen with the first one now visible, or with none, and leaves the file alone.
    session->goToSection(2);
    EXPECT_EQ(pane.shownClaim(), "c5") << "the first claim on screen takes its place";
    // 300 words into p3 is deep in uncited prose, well past the claim in b3.
    session->goToToken(startOf(*session, "p3") + 300);
    EXPECT_EQ(pane.shownClaim(), std::nullopt) << "no claim on screen";
    EXPECT_EQ(pane.fileInPane(), file);

    pane.toggleClaim("c4");
    pane.toggleClaim("c4");
    EXPECT_EQ(pane.shownClaim(), std::nullopt) << "the shown one hides";
    EXPECT_EQ(pane.fileInPane(), file);

    pane.toggleClaim("c1");
    session->setOverviewEnabled(true);
    session->openOverview();
    EXPECT_EQ(pane.shownClaim(), std::nullopt);
    EXPECT_EQ(pane.fileInPane(), std::nullopt) << "the overview closes the whole pane";
}

TEST_F(ReaderSourcesTest, TheShownSourceIsTheFirstReadLibraryPassage) {
    auto session = onWrittenPage();
    SourcePaneModel& pane = session->sourcePane();
    EXPECT_EQ(pane.shownSource(), std::nullopt) << "nothing in the pane";
    // c4 lists an unread passage, a file and a passage whose check passed, in that order; the
    // first two are passed over and p2 is chosen.
    pane.toggleClaim("c4");
    ASSERT_TRUE(pane.shownSource());
    EXPECT_EQ(pane.shownSource()->passage->block, "p2") << "past the unread one and the file";
    // Toggling a different claim replaces the shown one, so the pane need not be closed in
    // between.
    pane.toggleClaim("c5");
    EXPECT_EQ(pane.shownSource(), std::nullopt) << "its only passage was not read";
    pane.toggleClaim("c1");
    EXPECT_EQ(pane.shownSource(), std::nullopt) << "a file is no library passage";
}

TEST_F(ReaderSourcesTest, SentenceMarksLabelSentenceClaimsOnly) {
    auto session = open(page.id);
    SourcePaneModel& pane = session->sourcePane();
    const auto sentenceOf = [&](const QString& block) {
        return *session->plan().sentenceOf(startOf(*session, block));
    };
    // c1 gets no state, so its sentence is expected with an empty label. c4 has one changed and
    // one gone source, and c5 a single changed one.
    pane.setFreshness(PageFreshness(true, std::nullopt,
                                    {{"c4", {State::changed({1}), State::of(State::Case::fileGone)}},
                                     {"c5", {State::changed({2})}}}));
    const auto marks = pane.sentenceMarks();
    const std::map<int, QString> expected{
        {sentenceOf("b1"), ""}, {sentenceOf("b2"), "source gone"}, {sentenceOf("b3"), "changed"}};
    // Comparing whole maps also catches extra entries, such as one for a table row or for a
    // sentence of the long uncited paragraphs.
    EXPECT_EQ(marks, expected)
        << "row claims and uncited sentences have no entry; gone beats changed";
    EXPECT_EQ(pane.citationMark(claim(*session, "c4")), SourcePaneModel::CitationMark::gone);
}

} // namespace
} // namespace lumera::testing
