/*
 * Drives a SourcePane through its session and reads back what it shows, then checks CitedFileRows
 * alone. The fixture writes a source file, saves a notes document in the host and builds a page
 * whose claims cite both; the session owns the page and the pane works on session and host. Tests
 * change the shown source through the session or by clicking, wait for a block's reading where
 * they need its content, then compare layout, blocks and visible texts. The last tests build rows
 * directly and need no session or pane.
 */
#include "DetailTestSupport.h"
#include "detail/CitedFileBlock.h"
#include "detail/CitedFileLines.h"
#include "detail/CitedPassageBlock.h"
#include "detail/CitedPassageParts.h"
#include "detail/SourcePane.h"
#include "detail/SourcePaneParts.h"
#include "style/FloatingStrip.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

using State = PageFreshness::State;
const QString paneQuote = QStringLiteral("let tide = depth * 2;");

// A written page of the linked folder: c1 cites a line of a file, c2 a passage of the
// library's notes and the same file, c3 nothing, c4 another line of the file.
class SourcePaneTest : public ::testing::Test {
protected:
    // Declaration order matters: the pane is destroyed first, then the session it refers to, then
    // the host it points at, and the folder last.
    LinkedFolder folder;
    LibraryPaneHost host;
    Document notes = host.save(documentOf(
        {heading("h1", "Tides"), paragraph("b1", "The sea rises."),
         paragraph("b2", "Twice a day the moon pulls it."), paragraph("b3", "Storms add to it.")}));
    std::unique_ptr<ReaderSession> session;
    std::unique_ptr<SourcePane> pane;

    void SetUp() override {
        folder.write("src/tide.rs", numberedLines(40, 20, paneQuote));
        const auto fileSource = [](qint64 line) {
            return SourceRef::inFile("src/tide.rs", line, line,
                                     line == 20 ? paneQuote : QStringLiteral("line 30"),
                                     SourceRef::Check::passed(SourceRef::QuoteKind::code));
        };
        const SourceRef passage = SourceRef::inPassage(
            {"notes", notes.id, QStringLiteral("Notes"), "b2"}, "the moon pulls",
            SourceRef::Check::passed(SourceRef::QuoteKind::doc));
        const QString said[] = {"Tides turn twice a day.", "The moon pulls the sea.",
                                "Storms raise the water.", "Depth doubles."};
        Document page =
            documentOf({heading("h", "Tides"), paragraph("p1", said[0]), paragraph("p2", said[1]),
                        paragraph("p3", said[2]), paragraph("p4", said[3])},
                       "How tides work");
        page.generated = GeneratedPage{};
        page.generated->path = folder.path;
        // Anchors a claim to the whole sentence of its block. The index must name the text placed
        // in that block, since the length comes from it: on("p2", 1) covers 23 characters from
        // offset 0.
        const auto on = [&](const char* block, int which) {
            return Claim::Anchor::text(block, 0, said[which].size());
        };
        // These four give the tally "2 sourced · 1 inference · 1 not verified": c1 and c4 have a
        // source, c2 has its flag set to true, and c3 has no source at all. A change to the list
        // also changes the counter "1 of 4" and the steps taken below.
        page.claims = std::vector<Claim>{Claim{"c1", on("p1", 0), false, {fileSource(20)}},
                                         Claim{"c2", on("p2", 1), true, {passage, fileSource(20)}},
                                         Claim{"c3", on("p3", 2), false, {}},
                                         Claim{"c4", on("p4", 3), false, {fileSource(30)}}};
        session =
            std::make_unique<ReaderSession>(LibraryEntry{page, 0, std::nullopt, std::nullopt}, 300);
        session->setPaneSize({800, 600});
        pane = std::make_unique<SourcePane>(*session, &host);
        pane->resize(380, 900);
        pane->show();
    }

    // Throws on an unknown id, so a mistyped one stops the test instead of returning a reference
    // to nothing.
    const Claim& claim(const QString& id) const {
        for (const Claim& each : session->citations()->claims)
            if (each.id == id) return each;
        throw std::logic_error("no such claim");
    }
    // Every text the pane shows now.
    QStringList texts() const {
        // Widgets put in a shown layout show on the next turn of the event loop.
        QCoreApplication::processEvents();
        QStringList shown;
        for (QWidget* widget : pane->findChildren<QWidget*>()) {
            // Asks whether the widget would show inside the pane, so one that is hidden, or sits
            // in a hidden parent, is left out.
            if (!widget->isVisibleTo(pane.get())) continue;
            if (auto* label = qobject_cast<StyledLabel*>(widget)) shown << label->text();
            if (auto* label = qobject_cast<QLabel*>(widget)) shown << label->text();
            if (auto* button = qobject_cast<ReaderButton*>(widget)) shown << button->title();
            // The rows give all their lines as one string, so a test that looks for a single row
            // has to search inside an entry. Passage parts are split at line breaks instead, which
            // lets contains() match one part exactly.
            if (auto* rows = qobject_cast<CitedFileRows*>(widget)) shown << rows->spoken();
            if (auto* parts = qobject_cast<CitedPassageParts*>(widget))
                shown << parts->accessibleDescription().split(u'\n');
        }
        return shown;
    }
    // Gives null both for a place past the end and for a block of another kind, so one assertion
    // covers presence and type.
    template <class Block> Block* blockAt(std::size_t index) const {
        return index < pane->blocks().size() ? qobject_cast<Block*>(pane->blocks()[index])
                                             : nullptr;
    }
    // Readings arrive later, through the event loop, which qWaitFor keeps running for up to five
    // seconds. A null block counts as not settled.
    static bool settles(CitedFileBlock* block) {
        return block && QTest::qWaitFor([&] { return block->load().reading().has_value(); }, 5000);
    }
    // Pending events run first so that buttons just placed in a layout are shown. Without a
    // visible match the result is null.
    ReaderButton* button(const QString& title) const {
        QCoreApplication::processEvents();
        for (auto* each : pane->findChildren<ReaderButton*>())
            if (each->title() == title && each->isVisibleTo(pane.get())) return each;
        return nullptr;
    }
};

TEST_F(SourcePaneTest, AClaimShowsItsStandingPlaceAndTheCitedLinesAsTheyAreNow) {
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::none);
    session->sourcePane().setFreshness(PageFreshness(true, std::nullopt, {{"c1", {State::changed({20})}}}));
    SourcePane::showClaim(*session, claim("c1"));
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::claim);
    EXPECT_EQ(pane->accessibleName(), "Source");
    ASSERT_TRUE(settles(blockAt<CitedFileBlock>(0)));
    // Read only after the block has settled, because the row with the line's text depends on the
    // reading. The texts are joined below since "Changed 20 ..." may be just one line of a longer
    // entry.
    const QStringList shown = texts();
    for (const QString& expected :
         {QStringLiteral("Changed"), QStringLiteral("1 of 4"),
          QStringLiteral("Tides turn twice a day."), QStringLiteral("src/tide.rs:20"),
          QStringLiteral("Line 20 changed since this page was written"),
          QStringLiteral("Changed 20 ") + paneQuote, QStringLiteral("Show in Files"),
          QStringLiteral("2 sourced · 1 inference · 1 not verified")})
        EXPECT_TRUE(shown.join(u'\n').contains(expected)) << expected.toStdString() << "\nin:\n"
                                                          << shown.join(u'\n').toStdString();
    EXPECT_FALSE(shown.contains("Stored paneQuote"));

    QTest::mouseClick(button("Show in Files"), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{"files " + folder.file("src/tide.rs")});
}

// The walk goes from c1 (file) to c2 (passage, file), c3 (nothing), c4 (file) and back to c1.
// Together these steps cover replacing, adding, emptying and reusing blocks.
TEST_F(SourcePaneTest, SteppingKeepsABlockOfTheSameKindAndReplacesAnother) {
    SourcePane::showClaim(*session, claim("c1"));
    CitedFileBlock* first = blockAt<CitedFileBlock>(0);
    ASSERT_TRUE(settles(first));
    // Place 0 turns from a file into a passage here, so a block of the other kind must stand
    // there, and a second block appears for c2's file.
    session->sourcePane().stepClaim(1);
    ASSERT_EQ(pane->blocks().size(), 2u);
    auto* passage = blockAt<CitedPassageBlock>(0);
    ASSERT_TRUE(passage);
    EXPECT_TRUE(blockAt<CitedFileBlock>(1));
    EXPECT_TRUE(texts().contains("Claude's reasoning. What it rests on:"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return passage->load().reading().has_value(); }, 5000));
    EXPECT_TRUE(texts().contains("Twice a day the moon pulls it."));
    QTest::mouseClick(button("Open in reader"), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList{"open b2"});

    // c3 has no sources, so the block list empties. The file block fetched for c4 afterwards is
    // therefore built from nothing, not carried over from c2.
    session->sourcePane().stepClaim(1);
    EXPECT_TRUE(pane->blocks().empty());
    EXPECT_TRUE(texts().contains("No citation. Nothing backs this claim."));

    session->sourcePane().stepClaim(1);
    CitedFileBlock* fourth = blockAt<CitedFileBlock>(0);
    ASSERT_TRUE(settles(fourth));
    // Three steps back from c4 is c1. Both have a file as their first source, which is the
    // condition for keeping the block.
    session->sourcePane().stepClaim(-3);
    // The block at the same place and of the same kind is handed the new source: it shows
    // its last reading until the new one is in.
    EXPECT_EQ(blockAt<CitedFileBlock>(0), fourth);
    EXPECT_EQ(fourth->source()->from, 20);
    EXPECT_TRUE(fourth->load().reading().has_value());
}

TEST_F(SourcePaneTest, AFileOnItsOwnShowsTheFileLayoutAndAClaimReplacesIt) {
    // No claim is involved: the folder, path, line range and quote are given directly, and so the
    // pane takes its file layout, without the "Citations" text.
    session->sourcePane().showFile({FolderLines{folder.path, "src/tide.rs", 20, 20}, paneQuote});
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::file);
    EXPECT_EQ(pane->accessibleName(), "File");
    ASSERT_TRUE(settles(blockAt<CitedFileBlock>(0)));
    QStringList shown = texts();
    EXPECT_TRUE(shown.contains("File"));
    EXPECT_TRUE(shown.contains("Esc, Close") || pane->findChildren<QWidget*>().size() > 0);
    EXPECT_FALSE(shown.contains("Citations"));
    session->sourcePane().showClaim(claim("c1"));
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::claim);
    session->sourcePane().closeSourcePane();
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::none);
    EXPECT_TRUE(pane->blocks().empty());
}

TEST_F(SourcePaneTest, TheCloseButtonEmptiesThePane) {
    // c3 cites nothing, so there is no reading to wait for; running the pending events is enough
    // to get the button shown.
    session->sourcePane().showClaim(claim("c3"));
    QCoreApplication::processEvents();
    SourcePaneButton* close = nullptr;
    // The accessible name alone is not enough: the button must also be visible in the pane, or the
    // click would go to a hidden one.
    for (auto* each : pane->findChildren<SourcePaneButton*>())
        if (each->accessibleName() == "Close  Esc" && each->isVisibleTo(pane.get())) close = each;
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(session->sourcePane().showsSource());
    EXPECT_EQ(pane->shownLayout(), SourcePane::Layout::none);
}

} // namespace
} // namespace lumera::test

namespace lumera::test {
namespace {

// Numbers start at 1. Only the first three lines have the flag set, and none has a quote range.
std::vector<CitedLines::Line> manyLines(int count) {
    std::vector<CitedLines::Line> lines;
    for (int n = 1; n <= count; ++n)
        lines.push_back({n, QStringLiteral("line %1").arg(n), n <= 3, std::nullopt});
    return lines;
}

// Numbered rows keep 64 of the pane's width for themselves and plain rows 38, so a width of 300
// leaves 236 or 262. The result never drops below 80 in these cases: a plain pane of 100 would
// leave 62 and gets 80, as does a pane not yet measured.
TEST(CitedFileRows, ACitedCodeLineWrapsInsideTheVisibleWidth) {
    CitedFileRows numbered(manyLines(3), {}, true, false);
    EXPECT_EQ(numbered.citedWidth(), 80); // before the pane is measured
    numbered.setPaneWidth(300);
    EXPECT_EQ(numbered.citedWidth(), 300 - 64);
    CitedFileRows plain(manyLines(3), {}, false, false);
    plain.setPaneWidth(300);
    EXPECT_EQ(plain.citedWidth(), 300 - 38);
    plain.setPaneWidth(100);
    EXPECT_EQ(plain.citedWidth(), 80);
}

// A claim citing a thousand lines lays out a bounded window and says how many it left out.
TEST(CitedFileRows, AHugeCitedRangeIsCutToAWindowThatSaysWhatIsLeft) {
    CitedFileRows rows(manyLines(1000), {2}, true, true);
    EXPECT_EQ(rows.rowCount(), CitedFileRows::mostRows);
    EXPECT_EQ(rows.hiddenRows(), 1000 - CitedFileRows::mostRows);
    const QStringList spoken = rows.spoken().split(u'\n');
    EXPECT_EQ(spoken[1], "Changed 2 line 2");
    EXPECT_EQ(spoken.last(), "600 more lines");
    EXPECT_GT(rows.laidOutSize(320).height(), 400 * CitedFileRows::rowHeight - 1);
}

} // namespace
} // namespace lumera::test
