// A document's head over a real reading session: its title and question, the facts that
// follow the window's fold, and the changed claims that hand a claim to the source pane.

#include "../reader/ReaderTestSupport.h"
#include "DetailLibrary.h"
#include "detail/ChangedClaims.h"
#include "detail/DocumentDetailColumn.h"
#include "detail/DocumentFacts.h"
#include "detail/DocumentGo.h"
#include "detail/DocumentHead.h"
#include "detail/DocumentProperties.h"
#include "style/Labels.h"
#include "style/Pressable.h"
#include "style/ReaderButton.h"
#include "style/TextStyle.h"
#include <cmath>

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using State = PageFreshness::State;

// A source whose check has passed, so what the tests vary afterwards is the freshness, not the
// outcome of the check.
SourceRef fileSource(const QString& path) {
    return SourceRef::inFile(path, 3, 4, "int", SourceRef::Check::passed(SourceRef::QuoteKind::code));
}

// A written page of seven one-sentence claims, each citing its own file.
Document writtenPage(int claims = 7) {
    std::vector<Block> blocks;
    std::vector<Claim> list;
    for (int i = 1; i <= claims; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        const QString said = QStringLiteral("Claim number %1 stands here.").arg(i);
        blocks.push_back(paragraph(id, said));
        // The anchor starts at 0 and runs for the sentence's whole length, so claim c2 covers all
        // of block b2 and cites src/file2.c. The matching numbers let a test name a claim and know
        // its block and file.
        list.push_back(Claim{QStringLiteral("c%1").arg(i), Claim::Anchor::text(id, 0, said.size()), false,
                             {fileSource(QStringLiteral("src/file%1.c").arg(i))}});
    }
    Document made = document(blocks);
    made.title = "Why the build broke";
    // Having `generated` set is what makes this a written page; the question shown in the head is
    // stored there.
    made.generated = GeneratedPage{};
    made.generated->question = "What broke the build?";
    made.generated->provider = "Claude Code";
    made.claims = std::move(list);
    return made;
}

// Gives each named claim one state, and claims left out get none. `folder` affects the wording of
// the list's heading, as the ChangedClaimList test checks.
PageFreshness flagging(const std::vector<std::pair<QString, State>>& states, bool folder = true) {
    PageFreshness freshness(folder, std::nullopt);
    for (const auto& [claim, state] : states) freshness.setStates(claim, {state});
    return freshness;
}

class Head : public ReaderStoreTest {
protected:
    // A separate library from the one stored() writes to, so a stored page is not in this host's
    // lists unless a test adds it here.
    test::DetailLibrary library;
};

TEST_F(Head, AWrittenPageIsHeadedByItsTitleAndQuestionAndAPlainDocumentByItsTitleOnly) {
    const Document page = writtenPage(1);
    stored(page);
    auto session = open(page.id);
    // A null host is allowed: the head then works from the session alone.
    DocumentHead head(*session, nullptr);
    const auto texts = [](QWidget& widget) {
        QStringList all;
        for (auto* label : widget.findChildren<StyledLabel*>()) all << label->text();
        return all;
    };
    EXPECT_TRUE(texts(head).contains("Why the build broke"));
    EXPECT_TRUE(texts(head).contains("What broke the build?"));
    EXPECT_FALSE(head.changedClaims()) << "no freshness yet, no changed claims";

    Document plain = document({paragraph("p1", "Just words.")});
    plain.title = "Plain";
    stored(plain);
    auto other = open(plain.id);
    DocumentHead plainHead(*other, nullptr);
    // A document without a question gets no question label at all, rather than an empty one.
    EXPECT_FALSE(plainHead.findChild<StyledLabel*>("DocumentQuestion"));
}

TEST_F(Head, ADocumentMissingFromTheListIsHeadedFromItsOwnEntry) {
    const Document page = writtenPage(1);
    stored(page);
    auto session = open(page.id);
    // Confirms the starting point: the host does not know the page, so the title below can only
    // have come from the session.
    EXPECT_FALSE(library.listed(page.id));
    EXPECT_EQ(DocumentHead::input(*session, &library).summary.title, "Why the build broke");
}

TEST_F(Head, TheMoreToggleFoldsTheDetailsOfEveryHeadAtOnce) {
    const Document page = writtenPage(1);
    stored(page);
    auto session = open(page.id);
    // Both heads follow the same library, which holds the fold. A click in one reaches
    // toggleHeadDetails, and the library's change callbacks then bring the other along.
    DocumentHead one(*session, &library);
    DocumentHead two(*session, &library);
    EXPECT_FALSE(one.facts()->showsDetails());
    auto* more = one.facts()->findChild<Pressable*>("FactsMore");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->accessibleDescription(), "Folded");
    one.resize(600, 300);
    one.show();
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(one.facts()->showsDetails());
    EXPECT_TRUE(two.facts()->showsDetails());
    // Looked up again instead of using `more`, so the check does not depend on the old toggle
    // outliving the refresh.
    EXPECT_EQ(one.facts()->findChild<Pressable*>("FactsMore")->accessibleDescription(), "Open");
}

TEST_F(Head, AChangedClaimChosenInTheHeadShowsInTheSourcePane) {
    const Document page = writtenPage();
    stored(page);
    auto session = open(page.id);
    // Set before the head is built, because the head is expected to have its changed claims right
    // after construction.
    session->sourcePane().setFreshness(flagging({{"c2", State::changed({3})}, {"c3", State::moved(9)}}));
    DocumentHead head(*session, &library);
    ASSERT_TRUE(head.changedClaims());
    auto rows = head.changedClaims()->findChildren<Pressable*>("ChangedClaim");
    ASSERT_EQ(rows.size(), 1) << "a claim whose source only moved is not listed";
    head.resize(600, 500);
    head.show();
    // Follows the whole path: the row's click goes through the head to the session's source pane,
    // which then shows the claim.
    QTest::mouseClick(rows.front(), Qt::LeftButton);
    EXPECT_EQ(session->sourcePane().shownClaim(), "c2");
}

TEST(ChangedClaimList, ShowsFiveInThePagesOrderAndCountsTheRest) {
    const Document page = writtenPage();
    std::vector<std::pair<QString, State>> states;
    // c7 is entered first on purpose. The result has to follow the page, c1 to c7, and not the
    // order in which states were set.
    for (const char* id : {"c7", "c1", "c2", "c3", "c4", "c5", "c6"}) states.push_back({id, State::of(State::Case::sourceGone)});
    const PageFreshness freshness = flagging(states);
    const auto changed = changedClaims(page, freshness);
    ASSERT_EQ(changed.size(), 7u);
    EXPECT_EQ(changed.front().id, "c1");
    // Five rows are shown, so seven claims leave two, six leave one, and five leave nothing to
    // say.
    EXPECT_EQ(ChangedClaims::moreLine(7), "2 more");
    EXPECT_EQ(ChangedClaims::moreLine(6), "1 more");
    EXPECT_FALSE(ChangedClaims::moreLine(5));
    ChangedClaims list(page, freshness, true);
    EXPECT_EQ(list.findChildren<Pressable*>("ChangedClaim").size(), 5);
    EXPECT_EQ(ChangedClaims::heading(freshness), "Changed since this page was written");
    // With `folder` false the heading speaks of the import instead of the page's writing.
    EXPECT_EQ(ChangedClaims::heading(flagging({}, false)), "Changed since import");
}

TEST(ChangedClaimList, WithoutAnActionTheRowsTakeNoClick) {
    const Document page = writtenPage(1);
    // The last argument, false, makes the list one without an action; the rows are still there but
    // a click sends nothing.
    ChangedClaims list(page, flagging({{"c1", State::of(State::Case::fileGone)}}), false);
    // The spy has to exist before the click, since it counts only signals sent after it was made.
    QSignalSpy chosen(&list, &ChangedClaims::claimChosen);
    list.resize(400, 200);
    list.show();
    auto rows = list.findChildren<Pressable*>("ChangedClaim");
    ASSERT_EQ(rows.size(), 1);
    QTest::mouseClick(rows.front(), Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 0);
}

TEST(Gist, SplitsAQuestionFromItsAnswerAndFramesAWrittenPage) {
    const auto texts = [](const DocumentGist& gist) {
        QStringList all;
        for (auto* label : gist.findChildren<StyledLabel*>()) all << label->text();
        return all;
    };
    // The text splits when its first sentence is a question and something follows it. The next two
    // cases hold the limits: a question that comes later does not split, and a question without an
    // answer stays one label.
    EXPECT_EQ(texts(DocumentGist("What changed? The prices moved.", false, std::nullopt)),
              QStringList({"What changed?", "The prices moved."}));
    EXPECT_EQ(texts(DocumentGist("Why it matters. What next?", false, std::nullopt)),
              QStringList({"Why it matters. What next?"}));
    EXPECT_EQ(texts(DocumentGist("Really?", false, std::nullopt)), QStringList({"Really?"}));
    DocumentGist framed("A gist.", true, std::nullopt);
    EXPECT_TRUE(framed.findChild<ClaudeLabel*>());
    DocumentGist waiting(std::nullopt, true, "Nothing connected");
    EXPECT_FALSE(waiting.findChild<ClaudeLabel*>()) << "no framing without a gist";
    EXPECT_EQ(texts(waiting), QStringList({"Nothing connected"}));
    // Emptiness goes by whether a gist was given, not by its length: nullopt is empty, while a
    // given string with no characters is not.
    EXPECT_TRUE(DocumentGist(std::nullopt, false, std::nullopt).empty());
    EXPECT_FALSE(DocumentGist(QString(), false, std::nullopt).empty());
}

TEST(Gist, ReadWithClaudeIsOffWhateverTheProgramAndOtherwiseFollowsIt) {
    // Being switched off outranks everything else, so a connected program does not change the
    // answer.
    EXPECT_EQ(readWithClaudeState(false, true), ReadWithClaudeState::off);
    EXPECT_EQ(readWithClaudeState(true, false), ReadWithClaudeState::nothingConnected);
    EXPECT_EQ(readWithClaudeState(true, true), ReadWithClaudeState::connected);
    EXPECT_EQ(DocumentGist::waitingLine(ReadWithClaudeState::off), "Read with AI is off");
    // When a program is connected there is nothing to explain, so no line is given.
    EXPECT_FALSE(DocumentGist::waitingLine(ReadWithClaudeState::connected));
}

TEST(Properties, CompactRowsKeepThreeLinesAndRegularRowsTwo) {
    // A thousand characters in a 300 pixel grid need far more than three lines, so the height
    // measured below is the limit and not the text's natural height.
    const QString longValue = QString("word ").repeated(200);
    for (const bool compact : {true, false}) {
        DetailProperties grid(compact, {{"From", longValue, false, false, compact}});
        grid.resize(300, 400);
        grid.show();
        QCoreApplication::processEvents();
        StyledLabel* value = nullptr;
        for (auto* label : grid.findChildren<StyledLabel*>())
            if (label->text() == longValue) value = label;
        ASSERT_TRUE(value);
        // Turns the height back into a number of lines; rounding absorbs the difference between
        // whole pixels and a fractional line height.
        const int lines = int(std::lround(value->height() / value->style().line));
        EXPECT_EQ(lines, compact ? 3 : 2);
    }
}

TEST(Go, TheTitleThenTheTimeThenTheReturnGlyphTenPointsApart) {
    struct Case {
        DocumentGo go;
        QStringList parts;
        QString spoken;
    };
    // An empty title still takes its place as the first part, so the glyph stays second, yet
    // nothing is spoken for it. The glyph is never part of the spoken text.
    for (const Case& c : {Case{{"Begin", "12 min"}, {"Begin", "· 12 min", "\u21A9"}, "Begin, 12 min"},
                          Case{{"Read section 3", std::nullopt}, {"Read section 3", "\u21A9"}, "Read section 3"},
                          Case{{"", std::nullopt}, {"", "\u21A9"}, ""}}) {
        EXPECT_EQ(c.go.parts(), c.parts);
        EXPECT_EQ(c.go.spoken(), c.spoken);
    }
    const TextStyle around = ReaderButton::labelStyle(ReaderButton::Size::small);
    const double glyph = TextStyle::caps().width(DocumentGo::glyph);
    // Two parts have one gap of 10. With a time there are three parts and two gaps, hence the 20
    // further down.
    EXPECT_DOUBLE_EQ(DocumentGo({"Begin", std::nullopt}).width(around), around.width("Begin") + 10 + glyph);
    TextStyle regular = around;
    regular.weight = TextStyle::Weight::regular;
    EXPECT_DOUBLE_EQ(DocumentGo({"Begin", "2 min"}).width(around),
                     around.width("Begin") + regular.width("· 2 min") + 20 + glyph)
        << "the time is set in regular weight";

    // The button reads the title and time aloud and makes room for the whole label.
    ReaderButton button("Begin", ReaderButton::Kind::primary, ReaderButton::Size::small);
    // Measured before the label is set, so that the button's own padding cancels out in the
    // subtraction below.
    const int plain = button.sizeHint().width();
    const DocumentGo go{"Begin", "2 min"};
    button.setLabel(go.spoken(), go.label());
    EXPECT_EQ(button.accessibleName(), "Begin, 2 min");
    // Each width is rounded up by itself before subtracting, because the size hint is in whole
    // pixels. With widths of 80.6 and 40.2 that gives 81 - 41 = 40, whereas rounding up the
    // difference, 40.4, would give 41.
    EXPECT_EQ(button.sizeHint().width() - plain, int(std::ceil(go.width(around))) - int(std::ceil(around.width("Begin"))));
    button.setTitle("Open");
    EXPECT_EQ(button.sizeHint().width(), ReaderButton("Open", ReaderButton::Kind::primary,
                                                      ReaderButton::Size::small).sizeHint().width())
        << "a plain title drops the drawn label";
}

TEST(Column, TheMeasureFallsBackToThePageSizeAndTheColumnToThePane) {
    // The three results share one ratio, 31.6 for each unit of page size: 15 gives 474, 12 gives
    // 379.2 and so 379, 24 gives 758.4 and so 758.
    EXPECT_EQ(DetailColumn::measure(std::nullopt, 15), 474);
    EXPECT_EQ(DetailColumn::measure(std::nullopt, 12), 379);
    EXPECT_EQ(DetailColumn::measure(std::nullopt, 24), 758);
    // A measure that is given wins, and the page size no longer matters.
    EXPECT_EQ(DetailColumn::measure(620.0, 15), 620);
    // Centred: (1000 - 474) / 2 leaves 263 on the left. At 400 the measure does not fit, so the
    // column is the pane less 64, which is 336.
    EXPECT_EQ(DetailColumn::content(1000, 474), QRect(263, 0, 474, 0));
    EXPECT_EQ(DetailColumn::content(400, 474).width(), 336);
}

} // namespace
} // namespace lumera::testing
