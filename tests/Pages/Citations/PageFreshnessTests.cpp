/*
 * Checks what a page reports when the things it cites have changed. For library documents, apply()
 * looks the documents up, compares their files with the record kept at import and gives a claim
 * one state per source, in source order. For folders the tests hand in finished states. The
 * flagged claims, the notes and the one-line summary all follow from these. Library stands in for
 * the real library with a table, and the fixture supplies files that change between import and
 * check.
 */
#include "../Folders/FolderFixture.h"
#include "Model/SourceRecord.h"
#include "Pages/Citations/PageFreshness.h"

#include <QDateTime>
#include <QUrl>
#include <map>

namespace lumera {
namespace {

using State = PageFreshness::State;
using Case = State::Case;

SourceRef passage(const QUuid& document, const QString& title, const QString& quote = "a quote",
                  bool passed = true) {
    return SourceRef::inPassage({title + ".txt", document, title, "b1"}, quote,
                                passed ? SourceRef::Check::passed(SourceRef::QuoteKind::doc)
                                       : SourceRef::Check::unchecked());
}

Claim claim(const QString& id, std::vector<SourceRef> sources) {
    return Claim{id, Claim::Anchor::text("b1", 0, 1), false, std::move(sources)};
}

Source kind(Source::Kind kind) {
    Source source;
    source.kind = kind;
    return source;
}

// A library that answers from a table and counts how often each document is asked for.
struct Library {
    std::map<QUuid, Source> sources;
    std::map<QUuid, int> asked;
    // The returned function holds a pointer to this Library, which therefore has to outlive it. An
    // id missing from the table is counted too and gets no source, which apply() reports as a
    // removed document.
    PageFreshness::SourceLookup lookup() {
        return [this](const QUuid& id) -> std::optional<Source> {
            ++asked[id];
            const auto found = sources.find(id);
            if (found == sources.end()) return std::nullopt;
            return found->second;
        };
    }
};

class PageFreshnessTests : public testing::FolderFixture {
protected:
    // A document imported from a Markdown file of the folder.
    Source imported(const QString& relative, const QByteArray& text) {
        write(relative, text);
        Source source = kind(Source::Kind::file);
        source.url = QUrl::fromLocalFile(at(relative));
        // The record is taken right after the write, so it describes the file as imported. An edit
        // has to come after this call to be noticed as a change.
        source.record = SourceRecord::file(at(relative), Date{});
        return source;
    }
};

TEST_F(PageFreshnessTests, LibraryDocumentsGiveTheStateOfTheirFiles) {
    const QUuid report = QUuid::createUuid(), notes = QUuid::createUuid(),
                web = QUuid::createUuid(), pasted = QUuid::createUuid(),
                gone = QUuid::createUuid(), removed = QUuid::createUuid();
    Library library;
    library.sources[report] = imported("report.md", "Tides turn twice a day.\n\nMoons pull.\n");
    library.sources[notes] = imported("notes.md", "Kites rise.\n");
    library.sources[gone] = imported("old.md", "Old words.\n");
    library.sources[web] = kind(Source::Kind::web);
    library.sources[pasted] = kind(Source::Kind::paste);
    edit("report.md", "Tides turn twice a day.\n\nMoons pull hard.\n");
    edit("notes.md", "Kites fall.\n");
    ASSERT_TRUE(QFile::remove(at("old.md")));

    const std::vector<Claim> claims{
        claim("c1", {passage(report, "Report", "Tides turn twice"), passage(report, "Report", "Moons pull.")}),
        claim("c2", {passage(notes, "Notes", "Kites rise"), passage(web, "Site")}),
        claim("c3", {passage(pasted, "Clip"), passage(gone, "Old"), passage(removed, "Lost"),
                     passage(notes, "Notes", "Kites rise", false)}),
    };
    // The first argument picks the wording: false speaks of files and import, true of cited lines
    // and the writing of the page. The second is a reason why nothing could be checked.
    PageFreshness freshness(false, std::nullopt);
    freshness.apply(claims, library.lookup());

    // The quote still standing in a changed file keeps that source current.
    EXPECT_EQ(freshness.states("c1"), (std::vector<State>{State::current(), State::of(Case::fileChanged)}));
    EXPECT_EQ(freshness.states("c2"),
              (std::vector<State>{State::of(Case::fileChanged), State::of(Case::linkNotChecked)}));
    // A pasted document has no file to compare and stays current. The last source has the same
    // lost quote as in c2, but its check had not passed, so it does not count as changed.
    EXPECT_EQ(freshness.states("c3"),
              (std::vector<State>{State::current(), State::of(Case::fileGone),
                                  State::of(Case::documentRemoved), State::current()}));
    // The report and the notes are cited more than once, yet each document is looked up a single
    // time.
    for (const auto& [id, count] : library.asked)
        EXPECT_EQ(count, 1);
    // Changed files come first, sorted by name, and gone ones follow, so old.md stands after
    // report.md.
    EXPECT_EQ(freshness.movedFiles(), (QStringList{"notes.md changed", "report.md changed", "old.md gone"}));
    EXPECT_EQ(freshness.documentNotes(), (QStringList{"Lost removed", "1 web page not checked"}));
    EXPECT_EQ(freshness.flagged(), (QStringList{"c1", "c2", "c3"}));
    EXPECT_EQ(freshness.line(), "notes.md changed · report.md changed · old.md gone · 3 claims cite "
                                "them · Lost removed · 1 web page not checked");
    EXPECT_EQ(freshness.changedSince(), "Changed since import");
}

TEST_F(PageFreshnessTests, AChangedFileThatStillHoldsTheQuote) {
    const QUuid report = QUuid::createUuid();
    Library library;
    library.sources[report] = imported("report.md", "Tides turn twice a day.\n");
    edit("report.md", "Tides turn twice a day.\n\nA new paragraph.\n");
    PageFreshness freshness(false, std::nullopt);
    // The quote differs from the file in white space alone and is still found. The summary
    // therefore names the changed file but counts no claims.
    freshness.apply({claim("c1", {passage(report, "Report", "turn  twice\na day")})}, library.lookup());
    EXPECT_EQ(freshness.states("c1"), std::vector<State>{State::current()});
    EXPECT_EQ(freshness.line(), "report.md changed · Cited text still there");
}

TEST(PageFreshness, NamesAreSortedByCodePointAndWebPagesCounted) {
    Library library;
    std::vector<Claim> claims;
    // The last title is written decomposed; it sorts as its composed form does.
    const QStringList titles{"apple", "Zebra", "E\u0301clair"};
    for (const QString& title : titles) {
        const QUuid id = QUuid::createUuid();
        claims.push_back(claim("c" + QString::number(claims.size() + 1), {passage(id, title)}));
    }
    for (int i = 0; i < 3; ++i) {
        const QUuid id = QUuid::createUuid();
        library.sources[id] = kind(Source::Kind::web);
        // These claims share one id but cite three documents, and the note counts all three.
        claims.push_back(claim("w", {passage(id, "Site")}));
    }
    PageFreshness freshness(false, std::nullopt);
    freshness.apply(claims, library.lookup());
    // Composed, É is U+00C9 and sorts after Z (U+005A) and a (U+0061). Compared as written, its
    // plain E (U+0045) would put it first. The note still prints the title as it was given.
    EXPECT_EQ(freshness.documentNotes(),
              (QStringList{"Zebra removed", "apple removed", "E\u0301clair removed",
                           "3 web pages not checked"}));
    EXPECT_EQ(freshness.line(), "No cited file changed · Zebra removed · apple removed · "
                                "E\u0301clair removed · 3 web pages not checked");
}

TEST(PageFreshness, FolderLinesAndTheOrderOfFlaggedClaims) {
    const State changed = State::changed({4});
    const State moved = State::moved(9);
    const std::vector<PageFreshness::ClaimStates> states{
        {"c9", {changed}},
        {"c10", {State::of(Case::sourceGone), moved}},
        {"x", {changed}},
        {"c2", {changed, moved}},
        {"c", {changed}},
        {"c3", {State::unknown(), State::current()}},
        {"c4", {moved, moved}},
    };
    const PageFreshness page(true, std::nullopt, states);
    // By number, "c2" before "c10"; ids without a number last, in the order they came.
    EXPECT_EQ(page.flagged(), (QStringList{"c2", "c9", "c10", "x", "c"}));
    // This counts claims, not states: c10, c2 and c4, though c4 has two moved states. Moving alone
    // does not flag a claim, so c4 is missing above, while c2 and c10 have another state that
    // flags them and appear in both numbers of the summary.
    EXPECT_EQ(page.moved(), 3);
    EXPECT_EQ(page.line(), "5 claims changed · 3 moved");
    EXPECT_EQ(page.changedSince(), "Changed since this page was written");
    EXPECT_FALSE(page.isFlagged("c3"));
    EXPECT_TRUE(page.states("nope").empty());

    struct Line {
        std::vector<PageFreshness::ClaimStates> states;
        std::optional<QString> unavailable;
        const char* line;
    };
    // A reason for not checking replaces the whole summary, even when there are changed states.
    // Claims that only moved leave "No cited line changed" standing and are counted after it.
    const std::vector<Line> lines{
        {{{"c1", {changed}}}, std::nullopt, "1 claim changed"},
        {{{"c1", {moved, State::current()}}}, std::nullopt, "No cited line changed · 1 moved"},
        {{{"c1", {changed}}}, QStringLiteral("Folder not reachable"), "Not checked. Folder not reachable"},
        {{}, std::nullopt, "No cited line changed"},
    };
    for (const Line& c : lines)
        EXPECT_EQ(PageFreshness(true, c.unavailable, c.states).line(), c.line);
}

TEST(PageFreshness, ALaterClaimWithTheSameIdKeepsTheFirstPlace) {
    PageFreshness page(true, std::nullopt, {{"c1", {State::current()}}, {"c2", {State::current()}}});
    // New states for a known id replace the old ones in place. A second entry would change the
    // size and leave the first one unflagged.
    page.setStates("c1", {State::changed({1})});
    ASSERT_EQ(page.states().size(), 2u);
    EXPECT_EQ(page.states().front().first, "c1");
    EXPECT_TRUE(page.isFlagged("c1"));
}

} // namespace
} // namespace lumera
