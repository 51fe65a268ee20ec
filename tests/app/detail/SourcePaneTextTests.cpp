/*
 * Checks the wording and the small rules behind the source pane by calling functions directly:
 * checks, states, lines and claims go in, and strings, flags and ranges come out. No widget is
 * built and nothing is waited for. The file and passage groups turn a stored check plus a later
 * state into status lines and a flag, while the last group covers badges, the counter and the
 * notes of a claim. Cases kept in tables run in one loop and print something from their row on
 * failure.
 */
#include "detail/CitedFileText.h"
#include "detail/CitedPassageText.h"
#include "detail/SourcePaneText.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using State = PageFreshness::State;
using Check = SourceRef::Check;
using Failure = SourceRef::Failure;

// For claims whose place on the page has no bearing on the result.
Claim::Anchor anywhere() {
    return Claim::Anchor::text("b1", 0, 1);
}

SourceRef inFile(Check check, QString path = QStringLiteral("src/tide.c")) {
    return SourceRef::inFile(path, 3, 7, QStringLiteral("int tide"), std::move(check));
}

// The first status line comes from the check made when the page was written, the second from what
// has happened to the file since. A failed check, a change and a vanished file raise the flag; a
// move or an unchecked source does not.
TEST(CitedFileText, StatusLinesSayTheCheckAndWhatChangedSince) {
    struct Case {
        const char* name;
        Check check;
        std::optional<State> state;
        QStringList lines;
        bool flagged;
    };
    const Case cases[] = {
        {"a comment found, nothing since",
         Check::passed(SourceRef::QuoteKind::comment),
         std::nullopt,
         {"Comment · quote found when this page was written"},
         false},
        {"a path outside the folder",
         Check::failed({Failure::Kind::outsideFolder}),
         std::nullopt,
         {"Not verified. Path is outside the folder"},
         true},
        {"two changed lines",
         Check::passed(SourceRef::QuoteKind::code),
         State::changed({3, 7}),
         {"Code · quote found when this page was written",
          "Lines 3, 7 changed since this page was written"},
         true},
        {"one changed line",
         Check::passed(SourceRef::QuoteKind::code),
         State::changed({12}),
         {"Code · quote found when this page was written",
          "Line 12 changed since this page was written"},
         true},
        {"changed, lines unknown",
         Check::passed(SourceRef::QuoteKind::doc),
         State::changed({}),
         {"Doc · quote found when this page was written", "Changed since this page was written"},
         true},
        {"moved is not a flag",
         Check::passed(SourceRef::QuoteKind::code),
         State::moved(42),
         {"Code · quote found when this page was written", "Moved. Now line 42"},
         false},
        {"unchecked",
         Check::unchecked(),
         std::nullopt,
         {"Not checked: the run stopped before it was read"},
         false},
        {"the file gone",
         Check::passed(SourceRef::QuoteKind::code),
         State::of(State::Case::sourceGone),
         {"Code · quote found when this page was written", "File gone since this page was written"},
         true},
        {"a document's state says nothing here",
         Check::passed(SourceRef::QuoteKind::code),
         State::of(State::Case::fileChanged),
         {"Code · quote found when this page was written"},
         false},
    };
    for (const Case& each : cases) {
        const SourceRef source = inFile(each.check);
        EXPECT_EQ(CitedFileText::statusLines(source, each.state), each.lines) << each.name;
        EXPECT_EQ(CitedFileText::isFlagged(source, each.state), each.flagged) << each.name;
    }
}

// A reason is dropped when a status line already contains it, as in the first case, or when the
// state is sourceGone, even though the status lines passed there do not mention it. A reason found
// in neither place is shown.
TEST(CitedFileText, TheReasonIsSaidOnce) {
    const QStringList failed{"Not verified. Path is outside the folder"};
    EXPECT_FALSE(CitedFileText::showsReason("Path is outside the folder", failed, std::nullopt));
    EXPECT_FALSE(CitedFileText::showsReason("This file is gone",
                                            {"Code · quote found when this page was written"},
                                            State::of(State::Case::sourceGone)));
    EXPECT_TRUE(CitedFileText::showsReason(
        "Not from a folder", {"Code · quote found when this page was written"}, std::nullopt));
}

// A space counts one and a tab four, so two tabs and a space make 9, while twenty spaces stop at
// 12. Only leading blanks count: "x  y" gives 0.
TEST(CitedFileText, IndentCountsTabsAsFourUpToTwelve) {
    const std::pair<QString, int> cases[] = {
        {QString(20, u' ') + "x", 12}, {"\t\t x", 9}, {"    ", 4}, {"x  y", 0}, {"", 0}};
    for (const auto& [text, columns] : cases)
        EXPECT_EQ(CitedFileText::indentWidth(text), columns) << text.size();
}

// A range is an offset and a length, and it moves left by the indent removed. {4, 6} on "
// return tide;" becomes {0, 6}, the word "return". On "  ab", {1, 2} starts inside the indent, so
// only the "a" is left: {0, 1}.
TEST(CitedFileText, ShownLinesDropTheirIndentAndMoveTheQuoteWithIt) {
    using Line = CitedLines::Line;
    using Shown = CitedFileText::Shown;
    struct Case {
        const char* name;
        Line line;
        Shown shown;
    };
    // Clipping applies only to a range that fits the stored line. {0, 3} on "ab" plus a carriage
    // return fits and loses one character, but {1, 9} on "ab" runs past the end and is dropped
    // whole. A blank line keeps one space instead of becoming empty.
    const Case cases[] = {
        {"quote after the indent", Line{1, "    return tide;", true, TextRange{4, 6}},
         Shown{"return tide;", TextRange{0, 6}}},
        {"quote reaching into the indent", Line{1, "  ab", true, TextRange{1, 2}},
         Shown{"ab", TextRange{0, 1}}},
        {"a range past the end marks nothing", Line{1, "ab", true, TextRange{1, 9}},
         Shown{"ab", std::nullopt}},
        {"blank keeps one space", Line{1, "   ", false, std::nullopt}, Shown{" ", std::nullopt}},
        {"a carriage return is not shown", Line{1, "ab\r", true, TextRange{0, 3}},
         Shown{"ab", TextRange{0, 2}}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(CitedFileText::shown(each.line), each.shown) << each.name;
}

TEST(CitedFileText, ConvertedDocumentsAreRevealedThemselvesWithoutLineNumbers) {
    SourceRef converted = inFile(Check::passed(SourceRef::QuoteKind::doc), "report.pdf.txt");
    // The citation's path names the text copy, while the file entry carries the path of the
    // original. Revealing must lead to the original, and line numbers of the copy are not shown
    // because they mean nothing in it.
    converted.file = CitedFile{{}, {}, 1, QStringLiteral("docs/report.pdf")};
    EXPECT_FALSE(CitedFileText::numbered(converted));
    EXPECT_EQ(CitedFileText::revealPath(converted, QStringLiteral("/p")),
              QStringLiteral("/p/docs/report.pdf"));
    const SourceRef plain = inFile(Check::passed(SourceRef::QuoteKind::code));
    EXPECT_TRUE(CitedFileText::numbered(plain));
    EXPECT_FALSE(CitedFileText::wraps(plain));
    EXPECT_TRUE(
        CitedFileText::wraps(inFile(Check::passed(SourceRef::QuoteKind::doc), "README.md")));
    // Without a folder there is nothing to resolve the relative path against, so there is no path
    // to reveal.
    EXPECT_EQ(CitedFileText::revealPath(plain, std::nullopt), std::nullopt);
    EXPECT_EQ(CitedFileText::changedLines(State::changed({3, 7})), (std::set<qint64>{3, 7}));
    // The 4 is where the line stands now, not a line that changed, so it must not be marked.
    EXPECT_TRUE(CitedFileText::changedLines(State::moved(4)).empty());
}

// Here fileChanged does add a line and raise the flag, unlike for a file citation. linkNotChecked
// adds a line without a flag, because nothing is known to have changed.
TEST(CitedPassageText, StatusLinesSayTheCheckAndHowTheDocumentsFileStands) {
    const SourceRef passed = SourceRef::inPassage({"notes", QUuid::createUuid(), {}, "b2"}, "q",
                                                  Check::passed(SourceRef::QuoteKind::doc));
    EXPECT_EQ(CitedPassageText::statusLines(passed, State::of(State::Case::fileChanged)),
              (QStringList{"Doc · quote found in this passage",
                           "Its file changed since import. This is the text as imported"}));
    EXPECT_TRUE(CitedPassageText::isFlagged(passed, State::of(State::Case::fileChanged)));
    EXPECT_EQ(CitedPassageText::statusLines(passed, State::of(State::Case::linkNotChecked)).last(),
              "A saved web page. Not checked since");
    EXPECT_FALSE(CitedPassageText::isFlagged(passed, State::of(State::Case::linkNotChecked)));
    // A copy with only the check replaced, so any difference in the result comes from the check.
    SourceRef unchecked = passed;
    unchecked.check = Check::unchecked();
    EXPECT_EQ(CitedPassageText::statusLines(unchecked, std::nullopt),
              QStringList{"Not checked: the run stopped before it was read"});
    EXPECT_FALSE(CitedPassageText::isFlagged(unchecked, std::nullopt));
}

TEST(CitedPassageText, TheHeadingShowsOnlyWhenNotAmongTheParts) {
    DocumentPassage::Reading reading{
        DocumentPassage::Reading::Case::passage,
        {{"b1", "Tides", true, false, {}}, {"b2", "Twice a day.", false, true, {}}},
        QStringLiteral("Tides"),
        1,
        {}};
    EXPECT_EQ(CitedPassageText::headingLine(reading), std::nullopt);
    // With b1 gone, none of the remaining parts is the heading, so "Tides" has to be supplied as a
    // separate line. While b1 was there, that line would have shown it twice.
    reading.parts.erase(reading.parts.begin());
    EXPECT_EQ(CitedPassageText::headingLine(reading), QStringLiteral("Tides"));
}

// The badge's flag is not the same rule as isFlagged: an unchecked source sets it here, though
// isFlagged is false for one.
TEST(SourcePaneText, BadgeWords) {
    using Mark = SourcePaneModel::CitationMark;
    const std::pair<Mark, SourcePaneText::Badge> cases[] = {
        {Mark::sourced, {"Sourced", false}},    {Mark::inference, {"Inference", false}},
        {Mark::failed, {"Not verified", true}}, {Mark::unchecked, {"Not checked", true}},
        {Mark::changed, {"Changed", true}},     {Mark::gone, {"Source gone", true}}};
    for (const auto& [mark, badge] : cases)
        EXPECT_EQ(SourcePaneText::badge(mark), badge) << badge.word.toStdString();
}

// The limit is inclusive: 299.5 gives no counter and 300 does. An id that is not in the index
// counts as the first claim, "1 of 5", and a missing index gives "1 of 0" instead of failing.
TEST(SourcePaneText, TheCounterShowsFromThreeHundredPoints) {
    CitationIndex index;
    for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
        index.claims.push_back(Claim{id, anywhere(), false, {}});
    EXPECT_EQ(SourcePaneText::counter(index, "c2", 299.5), std::nullopt);
    EXPECT_EQ(SourcePaneText::counter(index, "c2", 300), QStringLiteral("2 of 5"));
    EXPECT_EQ(SourcePaneText::counter(index, "gone", 380), QStringLiteral("1 of 5"));
    EXPECT_EQ(SourcePaneText::counter(std::nullopt, "c2", 380), QStringLiteral("1 of 0"));
}

// The note depends on the claim's flag and on whether it has sources. A plain claim with a source
// is the one combination that needs no note.
TEST(SourcePaneText, NotesAndStatesPerSource) {
    const SourceRef source = inFile(Check::passed(SourceRef::QuoteKind::code));
    EXPECT_EQ(SourcePaneText::note(Claim{"c", anywhere(), false, {}}),
              "No citation. Nothing backs this claim.");
    EXPECT_EQ(SourcePaneText::note(Claim{"c", anywhere(), true, {source, source}}),
              "Claude's reasoning. What it rests on:");
    EXPECT_EQ(SourcePaneText::note(Claim{"c", anywhere(), true, {}}),
              "Claude's reasoning. It cites nothing.");
    EXPECT_EQ(SourcePaneText::note(Claim{"c", anywhere(), false, {source}}), std::nullopt);

    // States are looked up by the source's place: index 1 is the second state of c1. An index past
    // the end, or no freshness at all, gives no state.
    PageFreshness freshness(true, std::nullopt, {{"c1", {State::current(), State::changed({4})}}});
    EXPECT_EQ(SourcePaneText::stateAt(freshness, "c1", 1), State::changed({4}));
    EXPECT_EQ(SourcePaneText::stateAt(freshness, "c1", 2), std::nullopt);
    EXPECT_EQ(SourcePaneText::stateAt(std::nullopt, "c1", 0), std::nullopt);
    EXPECT_EQ(SourcePaneText::claimHints(false).size(), 3u);
    EXPECT_EQ(SourcePaneText::claimHints(true)[1].first, "O");
}

} // namespace
} // namespace lumera
