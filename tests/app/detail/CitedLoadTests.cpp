/*
 * Checks the two loaders that fetch what a citation points to: lines of a file in a linked folder,
 * and a passage of a document in the library. A test calls `load` with a source and then waits for
 * the `loaded` signal, after which `reading` holds either the content or the reason why there is
 * none. The file tests alter one file step by step and read it again each time. Both loaders are
 * also given a slow answer to an earlier request, which must not displace the newer one.
 */
#include "DetailTestSupport.h"
#include "detail/CitedFileLoad.h"
#include "detail/CitedPassageLoad.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace lumera::test {
namespace {

using Case = CitedLines::Reading::Case;

const QString quote = QStringLiteral("let tide = depth * 2;");

// Each file citation expects the same quote, whatever range it names, so a test can move or change
// the line and see how the loader copes.
SourceRef citing(const QString& path, qint64 from, qint64 to) {
    return SourceRef::inFile(path, from, to, quote,
                             SourceRef::Check::passed(SourceRef::QuoteKind::code));
}

// The spy is attached after `load` was called, which works because the result arrives through the
// event loop. Call this straight after `load`, with no event processing in between, or the signal
// is missed and the wait fails.
CitedLines::Reading loaded(CitedFileLoad& load) {
    QSignalSpy spy(&load, &CitedFileLoad::loaded);
    EXPECT_TRUE(spy.wait(5000));
    return load.reading().value_or(CitedLines::Reading::unavailable("never loaded"));
}

std::vector<qint64> citedNumbers(const CitedLines::Reading& reading) {
    std::vector<qint64> numbers;
    for (const auto& line : reading.lines)
        if (line.isCited) numbers.push_back(line.number);
    return numbers;
}

// The same cited source read after each thing that can happen to its file.
TEST(CitedFileLoad, ReadsTheCitedLinesAsTheLinkedFileHoldsThemNow) {
    LinkedFolder folder;
    const SourceRef source = citing("src/tide.rs", 20, 20);
    CitedFileLoad load;

    folder.write("src/tide.rs", numberedLines(40, 20, quote));
    load.load(source, folder.path);
    CitedLines::Reading reading = loaded(load);
    ASSERT_EQ(reading.which, Case::lines);
    EXPECT_EQ(citedNumbers(reading), std::vector<qint64>{20});
    EXPECT_EQ(reading.lines.front().number, 14);
    EXPECT_EQ(reading.lines.back().number, 26);

    // Five lines put in above: the quote is found where it stands now.
    folder.write("src/tide.rs", numberedLines(5) + numberedLines(40, 20, quote));
    load.load(SourceRef(source), folder.path);
    reading = loaded(load);
    ASSERT_EQ(reading.which, Case::lines);
    EXPECT_EQ(citedNumbers(reading), std::vector<qint64>{25});
    const auto& marked = reading.lines[std::size_t(25 - reading.lines.front().number)];
    ASSERT_TRUE(marked.quote);
    // The marked range counts in characters of the line's text, so cutting it out must give back
    // exactly the quote.
    EXPECT_EQ(marked.text.mid(marked.quote->location, marked.quote->length), quote);

    // The line edited: the quote stands nowhere, the cited range is shown as it is now.
    folder.write("src/tide.rs", numberedLines(40, 20, "let tide = depth * 3;"));
    load.load(source, folder.path);
    reading = loaded(load);
    EXPECT_EQ(reading.which, Case::quoteGone);
    EXPECT_EQ(citedNumbers(reading), std::vector<qint64>{20});

    // Besides testing the missing file, this frees the name for the link made further down, which
    // could not be created over an existing file.
    QFile::remove(folder.file("src/tide.rs"));
    load.load(source, folder.path);
    reading = loaded(load);
    EXPECT_EQ(reading.which, Case::unavailable);
    EXPECT_EQ(reading.reason, "This file is gone");

    // A link put where the file was, leading out of the folder, is never followed.
    const QString secret = folder.outside("secret.rs", numberedLines(40, 20, quote));
    ASSERT_TRUE(QFile::link(secret, folder.file("src/tide.rs")));
    load.load(source, folder.path);
    reading = loaded(load);
    EXPECT_EQ(reading.which, Case::unavailable);
    EXPECT_EQ(reading.reason, "File is outside the folder now");

    // The link is still in place for this step and the next, yet the reasons given concern the
    // folder: its state is reported ahead of the file's.
    load.load(source, std::nullopt);
    EXPECT_EQ(loaded(load).reason, "Not from a folder");
    load.load(source, folder.path + "-moved");
    EXPECT_EQ(loaded(load).reason, "Folder moved or deleted. Locate it from the project");
    // A path that climbs out with ".." gets the same answer as the link that leads out.
    load.load(citing("../secret.rs", 20, 20), folder.path);
    EXPECT_EQ(loaded(load).reason, "File is outside the folder now");
}

TEST(CitedFileLoad, BinaryFilesAreNotShownAsText) {
    LinkedFolder folder;
    // A zero character between ordinary letters is enough for the file to count as binary.
    folder.write("blob.bin", QString("abc") + QChar(0) + "def");
    CitedFileLoad load;
    load.load(citing("blob.bin", 1, 1), folder.path);
    EXPECT_EQ(loaded(load).reason, "This file can't be shown as text");
}

// A slow read that finishes after the reader moved on never replaces the newer reading.
TEST(CitedFileLoad, ALateReadForAnEarlierSourceIsDropped) {
    // Starts with no permits, so the slow read blocks until the test releases it. It is declared
    // before the loader so that it still exists while the loader is being destroyed.
    QSemaphore slowMayFinish;
    // The reading function is replaced by one that returns the path as the text of its line, which
    // shows whose result arrived. The fast read must be able to run while the slow one is blocked,
    // so the two can't share one thread.
    CitedFileLoad load(nullptr, [&](const SourceRef& source, const std::optional<QString>&) {
        if (source.path == "slow.rs") slowMayFinish.acquire();
        return CitedLines::Reading{Case::lines, {{1, source.path, true, std::nullopt}}, {}};
    });
    QSignalSpy spy(&load, &CitedFileLoad::loaded);
    load.load(citing("slow.rs", 1, 1), QStringLiteral("/p"));
    load.load(citing("fast.rs", 1, 1), QStringLiteral("/p"));
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(load.reading()->lines.front().text, "fast.rs");
    // The slow read may end now. Its result belongs to the first request, so no second signal may
    // come within the half second that follows.
    slowMayFinish.release();
    EXPECT_FALSE(spy.wait(500));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(load.reading()->lines.front().text, "fast.rs");
    // Each call of `load` raises the generation by one: the slow request was 1 and the fast one 2.
    EXPECT_EQ(load.generation(), 2u);
}

class CitedPassageLoadTest : public ::testing::Test {
protected:
    LibraryPaneHost host;
    // Initialised through `host`, which therefore has to stay declared above it.
    Document notes = host.save(documentOf(
        {heading("h1", "Tides"), paragraph("b1", "The sea rises."),
         paragraph("b2", "Twice a day the moon pulls it."), paragraph("b3", "Storms add to it.")}));

    SourceRef cite(const QUuid& document, const QString& block, const QString& words) {
        return SourceRef::inPassage({"notes", document, QStringLiteral("Notes"), block}, words,
                                    SourceRef::Check::passed(SourceRef::QuoteKind::doc));
    }
    static DocumentPassage::Reading loaded(CitedPassageLoad& load) {
        QSignalSpy spy(&load, &CitedPassageLoad::loaded);
        // A reading that is already there means the signal has passed, and waiting for it would
        // time out. This also means a loader used twice would return its old result here.
        if (!load.reading()) {
            EXPECT_TRUE(spy.wait(5000));
        }
        return *load.reading();
    }
};

TEST_F(CitedPassageLoadTest, ReadsThePassageFromTheLibraryWithAPartEachSide) {
    CitedPassageLoad load(&host);
    load.load(cite(notes.id, "b2", "the moon pulls"));
    const DocumentPassage::Reading reading = loaded(load);
    ASSERT_EQ(reading.which, DocumentPassage::Reading::Case::passage);
    QStringList ids;
    for (const auto& part : reading.parts)
        ids << part.id;
    // The cited block comes with one neighbour on each side. The heading is reported separately
    // and is not one of the parts.
    EXPECT_EQ(ids, (QStringList{"b1", "b2", "b3"}));
    EXPECT_EQ(reading.heading, "Tides");
    ASSERT_EQ(reading.parts[1].quote.size(), 1u);
    // "Twice a day " takes up positions 0 to 11, so the quote starts at 12.
    EXPECT_EQ(reading.parts[1].quote.front().location, 12);
}

TEST_F(CitedPassageLoadTest, AMissingDocumentOrBlockSaysSo) {
    // The first source names a document that was never saved, the second a block that the saved
    // document does not have; each has its own reason.
    const std::pair<SourceRef, QString> cases[] = {
        {cite(QUuid::createUuid(), "b2", "x"), "Document removed from the library"},
        {cite(notes.id, "b9", "x"), "This passage is no longer in the document"},
    };
    for (const auto& [source, reason] : cases) {
        // A new loader for each case, since `loaded` would otherwise return the reading of the
        // case before.
        CitedPassageLoad load(&host);
        load.load(source);
        EXPECT_EQ(loaded(load).reason, reason);
    }
}

// The entry of an earlier source arriving last never replaces the passage now asked for.
TEST_F(CitedPassageLoadTest, ALateEntryForAnEarlierSourceIsDropped) {
    const Document other =
        host.save(documentOf({paragraph("b1", "Rivers run to the sea.")}, "Rivers"));
    // Switched on only after both documents are saved. From here the host keeps entries back until
    // `release` is called with their id, which lets the test choose the order of arrival.
    host.holds = true;
    CitedPassageLoad load(&host);
    QSignalSpy spy(&load, &CitedPassageLoad::loaded);
    load.load(cite(notes.id, "b2", "moon"));
    load.load(cite(other.id, "b1", "Rivers"));
    // The newer request is answered first and the earlier one after it, the reverse of the order
    // in which they were made.
    host.release(other.id);
    ASSERT_TRUE(spy.wait(5000));
    host.release(notes.id);
    EXPECT_FALSE(spy.wait(300));
    EXPECT_EQ(spy.count(), 1);
    // Both documents have a block "b1", so the text is compared, which tells them apart where the
    // id would not.
    EXPECT_EQ(load.reading()->parts.front().text, "Rivers run to the sea.");
}

} // namespace
} // namespace lumera::test
