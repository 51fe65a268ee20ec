// The facts under a document's title, worked out from their inputs: the facts line, the
// alert line, the detail rows and where the document came from.

#include "DetailLibrary.h"
#include "detail/DocumentFacts.h"
#include "style/Labels.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

// A fixed zone and locale, so that "today" and "yesterday" fall on the same days whatever machine
// runs the tests.
const Calendar factsCalendar{"UTC", "en_US"};
Date at(double unix) { return Date::fromUnixSeconds(unix); }
constexpr double noon = 1'700'000'000; // 14 Nov 2023, 22:13 UTC

enum class Stands { inference, failed, unchecked };

// Builds a claim that cites one line of a.c. An inference claim carries an unchecked source too,
// so what sets it apart from an unchecked claim is its inference flag, not a missing source.
Claim claim(const QString& id, Stands stands) {
    SourceRef source = SourceRef::inFile("a.c", 1, 1, "int",
                                         stands == Stands::failed ? SourceRef::Check::failed({})
                                                                  : SourceRef::Check::unchecked());
    return Claim{id, Claim::Anchor::text(QStringLiteral("b1"), 0, 4), stands == Stands::inference,
                 {source}};
}

// The default locale is shared by the whole process, and the expected texts need US grouping such
// as "12,345". The fixture sets it for one test and puts the old one back, so tests that run later
// see no difference.
struct EnglishLocale : ::testing::Test {
    // A default-constructed QLocale takes the current default, so this is captured at
    // construction, before SetUp replaces it.
    QLocale saved;
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(saved); }
};

using FactsLine = EnglishLocale;

TEST_F(FactsLine, CountsWordsGroupedAndHighlightsPlain) {
    EXPECT_EQ(FactsText::length(1), "1 word");
    EXPECT_EQ(FactsText::length(0), "0 words");
    EXPECT_EQ(FactsText::length(12345), "12,345 words");
    LibrarySummary summary;
    summary.wordCount = 2000;
    summary.createdAt = at(noon);
    // One minute after the document was added is 22:14 on the same UTC day, hence "Added today".
    const QString none = FactsText::line(summary, 0, at(noon + 60), factsCalendar);
    EXPECT_EQ(none, FactsText::typeLabel(summary.source) + " · 2,000 words · Added today");
    EXPECT_EQ(FactsText::line(summary, 1, at(noon + 60), factsCalendar), none + " · 1 highlight");
    // The highlight count stays ungrouped, 1234, although the word count in the same line is
    // grouped as 2,000.
    EXPECT_EQ(FactsText::line(summary, 1234, at(noon + 60), factsCalendar), none + " · 1234 highlights");
}

TEST_F(FactsLine, SaysWhenItWasAddedOrLastOpened) {
    LibrarySummary summary;
    // Thirty days before 14 November is 15 October. The expected month is in lower case.
    summary.createdAt = at(noon - 30 * 86400);
    EXPECT_EQ(FactsText::dateFact(summary, at(noon), factsCalendar), "Added oct 15");
    // Once a last opened date is set it takes the place of the added date, although createdAt is
    // still there.
    summary.lastOpenedAt = at(noon - 86400);
    EXPECT_EQ(FactsText::dateFact(summary, at(noon), factsCalendar), "Opened yesterday");
}

TEST_F(FactsLine, ANarrowHeadWrapsTheLineAndCutsNothing) {
    LibrarySummary summary;
    summary.wordCount = 162351;
    summary.createdAt = at(noon);
    summary.lastOpenedAt = at(noon);
    FactsInput input;
    input.summary = summary;
    input.notes = 3;
    QWidget head;
    auto* layout = new QVBoxLayout(&head);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DocumentFacts(input, nullptr, [] {}, &head));
    // The same head is resized from wide to narrow, so the second pass also checks that the line
    // grows taller again after having been laid out at 700.
    for (const int width : {700, 330}) {
        head.resize(width, 200);
        head.show();
        // Lets the pending resize and layout run, otherwise the label's width and height below
        // would be those from before the resize.
        QApplication::processEvents();
        auto* line = head.findChild<StyledLabel*>(QStringLiteral("FactsLine"));
        ASSERT_TRUE(line);
        const TextStyle style = line->style();
        const int needs = wrappedLineCount(style, style.shown(line->text()), line->width(), 5);
        EXPECT_LE(needs, 2) << width;
        // The label has to be tall enough for the lines its text needs at its present width. The
        // one pixel of slack covers rounding, since a line height may be fractional while a
        // widget's height is whole.
        EXPECT_GE(line->height() + 1, int(needs * style.line)) << width << " wide: " << needs << " lines in "
                                                               << line->height() << " px";
    }
}

TEST(FactsHighlights, OnlyThisDocumentsHighlightsCount) {
    const QUuid mine = QUuid::createUuid();
    Highlight a, b, c;
    a.documentID = mine;
    b.documentID = QUuid::createUuid();
    c.documentID = mine;
    EXPECT_EQ(FactsText::highlightCount(mine, {a, b, c}), 2);
}

TEST(FactsAlert, ClaimsThatNoneCheckedOutComeBeforeTheFileAndTakeTheCitationsRow) {
    FactsInput input;
    input.summary.title = "Page";
    Document page;
    page.claims = std::vector<Claim>{claim("c1", Stands::inference), claim("c2", Stands::inference)};
    // Two inferences, three failed checks and one unchecked claim: nothing has passed, so the
    // alert opens with "None checked out", and only the two inferences appear in the inference
    // count.
    for (int i = 0; i < 3; ++i)
        page.claims->push_back(claim("f" + QString::number(i), Stands::failed));
    page.claims->push_back(claim("u1", Stands::unchecked));
    input.page = page;
    // A missing file raises an alert by itself, as the next test shows. Setting it here proves
    // that the claims' alert comes first when both apply.
    input.sourceState = SourceFreshness::State::gone();
    const auto alert = FactsText::alertLine(input, factsCalendar);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->startsWith("None checked out · 0 sourced · 2 inference")) << alert->toStdString();
    for (const auto& row : FactsText::detailRows(input, {}, factsCalendar))
        EXPECT_NE(row.label, "Citations");
}

TEST(FactsAlert, AFileGoneAlwaysAlertsAndAnUnchangedOneOnlyFillsTheSourceRow) {
    FactsInput input;
    input.summary.createdAt = at(noon);
    // Captures `input` by reference, so each call lists the rows for the state set just before it.
    const auto labels = [&] {
        QStringList names;
        for (const auto& row : FactsText::detailRows(input, {}, factsCalendar)) names << row.label;
        return names;
    };
    // A state is either an alert or a row, not both: gone() alerts and leaves out "Source",
    // current() does the reverse, and none() gives neither.
    input.sourceState = SourceFreshness::State::gone();
    EXPECT_TRUE(FactsText::alertLine(input, factsCalendar));
    EXPECT_FALSE(labels().contains("Source"));
    input.sourceState = SourceFreshness::State::current();
    EXPECT_FALSE(FactsText::alertLine(input, factsCalendar));
    EXPECT_TRUE(labels().contains("Source"));
    input.sourceState = SourceFreshness::State::none();
    EXPECT_FALSE(FactsText::alertLine(input, factsCalendar));
    EXPECT_FALSE(labels().contains("Source"));
    // With no state at all, and no page or section count, "From" is the one row left, even though
    // the summary has a creation date.
    input.sourceState.reset();
    EXPECT_EQ(labels(), QStringList({"From"}));
}

TEST(FactsRows, SectionsShowFromTwoAndEmptyClaimsGiveNeitherAlertNorCitations) {
    FactsInput input;
    input.sections = 1;
    Document page;
    // The list is present but empty, which is not the same as a page without one. No claims must
    // not read as "none checked out".
    page.claims = std::vector<Claim>{};
    input.page = page;
    const auto labels = [&] {
        QStringList names;
        for (const auto& row : FactsText::detailRows(input, {}, factsCalendar)) names << row.label;
        return names;
    };
    EXPECT_EQ(labels(), QStringList({"From"}));
    EXPECT_FALSE(FactsText::alertLine(input, factsCalendar));
    // Sections appear from two upwards and stand before "From"; the single section above gave no
    // row.
    input.sections = 2;
    EXPECT_EQ(labels(), QStringList({"Sections", "From"}));
}

TEST(FactsFrom, NamesTheSitesHostWithoutWwwElseTheAppElseTheKind) {
    const struct {
        std::optional<QString> url;
        std::optional<QString> app;
        bool partial;
        Source::Kind kind;
        QString from;
    } cases[] = {
        {"https://www.example.org/a", std::nullopt, false, Source::Kind::web, "Article · example.org"},
        {"https://wwwexample.org/a", std::nullopt, false, Source::Kind::web, "Article · wwwexample.org"},
        {std::nullopt, "Notes", false, Source::Kind::selection, "Note · Notes"},
        {std::nullopt, std::nullopt, true, Source::Kind::paste, "Part of an item · Note · Pasted"},
    };
    for (const auto& c : cases) {
        FactsInput input;
        input.summary.source.kind = c.kind;
        // Left unset when the case has no url, so the line sees a missing address rather than an
        // empty one.
        if (c.url) input.summary.source.url = QUrl(*c.url);
        input.summary.source.app = c.app;
        if (c.partial) input.summary.source.partial = true;
        EXPECT_EQ(FactsText::fromLine(input), c.from) << c.from.toStdString();
    }
}

TEST(FactsProject, NamesTheProjectAndTheFolderPathThatHoldIt) {
    DetailLibrary library;
    const Project alpha = library.store->createProject("Alpha", 0, at(noon));
    const ProjectFolder essays = library.store->createFolder("Essays", alpha.id, std::nullopt, at(noon));
    // Drafts lies inside Essays, which gives the two-step path "Essays / Drafts" expected below.
    const ProjectFolder drafts = library.store->createFolder("Drafts", alpha.id, essays.id, at(noon));
    const QUuid top = library.addDocument("Top", alpha.id);
    const QUuid deep = library.addDocument("Deep", alpha.id);
    // addDocument can place a document in a project but not in a folder, so the folder takes a
    // second step.
    library.store->moveDocument(deep, alpha.id, drafts.id);
    // projects() returns the copy from the last reload, which so far knows neither the project nor
    // its folders.
    library.reload();
    EXPECT_EQ(FactsText::projectLine(top, library.projects()), "Alpha");
    EXPECT_EQ(FactsText::projectLine(deep, library.projects()), "Alpha · Essays / Drafts");
    // A document that no project holds gives an empty line, not an error.
    EXPECT_EQ(FactsText::projectLine(QUuid::createUuid(), library.projects()), "");
}

} // namespace
} // namespace lumera::test
