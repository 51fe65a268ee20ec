/*
 * Checks how a stored citation is judged after its file has changed: current, moved, changed, gone
 * or unknown. The order matters: a test writes the file, cite takes a snapshot, the test then
 * edits or moves the file, and only then is the snapshot compared with the disk. A snapshot taken
 * after the edit would hold the new text and show no difference. Other tests check that big files
 * read as a stream are judged like files held whole, and try the line scan and the block
 * comparison alone.
 */
#include "../Folders/FolderFixture.h"
#include "Import/DocxTestSupport.h"
#include "Model/SourceRecord.h"
#include "Pages/Citations/CitationFreshness.h"
#include "Reading/SourceLines.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTemporaryDir>
#include <QStringList>

namespace lumera {
namespace {

using State = PageFreshness::State;
using Case = State::Case;

// Indented numbered lines: "    line 1", "    line 2", ... each distinct.
QByteArray numbered(int count, const QByteArray& ending = "\n") {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "    line " + QByteArray::number(i) + ending;
    return bytes;
}

class CitationFreshnessTests : public testing::FolderFixture {
protected:
    // A passed source citing lines `from`-`to` of the file as it reads now, with its snapshot.
    SourceRef cite(const QString& path, qint64 from, qint64 to,
                   std::optional<QString> original = std::nullopt) {
        // With an original given, the snapshot is read from that file while the source still
        // carries path. Tests use this to cite through a path that does not lead to the file from
        // the root.
        const QString file = at(original.value_or(path));
        const std::optional<SourceRecord> record = SourceRecord::file(file, Date{});
        EXPECT_TRUE(record) << file.toStdString();
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        const QStringList lines = SourceLines::split(read.readAll());
        std::vector<QString> cited;
        // Cited lines count from 1 and the list from 0. A range that runs past the end yields only
        // the lines there are.
        for (qint64 i = from; i <= to && i <= lines.size(); ++i)
            cited.push_back(lines[qsizetype(i - 1)]);
        // Used to count where the block stands in the file now, so a block that occurs twice is
        // stored with two places.
        const CitationFreshness::CitedBlock block(std::span<const QString>(cited.data(), cited.size()));
        return SourceRef::inFile(path, from, to, QStringLiteral("line %1").arg(from),
                                 SourceRef::Check::passed(SourceRef::QuoteKind::code),
                                 CitedFile{*record, cited, qint64(block.starts(lines).size()),
                                           std::move(original)});
    }

    // Wraps the source as the only one of a single claim, which is why its state is at index 0.
    State stateOf(const SourceRef& source) {
        const PageFreshness result = CitationFreshness::check(
            {Claim{"c1", Claim::Anchor::text("b1", 0, 1), false, {source}}}, root);
        return result.states("c1").at(0);
    }
};

TEST_F(CitationFreshnessTests, EditsOfTheCitedLinesGiveTheirState) {
    // The underscore keeps the name apart from the alias Case for State::Case above.
    struct Case_ {
        const char* what;
        QByteArray now;
        State expected;
    };
    QByteArray inserted = "    new first line\n" + numbered(20);
    QByteArray reindented = numbered(20);
    reindented.replace("    line 11\n", "\tline 11   \r\n");
    QByteArray edited = numbered(20);
    edited.replace("line 11\n", "line eleven\n");
    QByteArray blankInside = numbered(20);
    blankInside.replace("line 10\n", "line 10\n\n");
    QByteArray twiceMore = inserted + numbered(12).mid(numbered(9).size());
    const std::vector<Case_> cases{
        {"unchanged bytes", numbered(20), State::current()},
        {"a line inserted above", inserted, State::moved(11)},
        {"indentation, trailing spaces and line ending", reindented, State::current()},
        {"one cited line edited", edited, State::changed({11})},
        {"file cut short", numbered(8), State::changed({10, 11, 12})},
        {"a blank line inside the block", blankInside, State::moved(10)},
        {"a second copy further down", twiceMore, State::moved(11)},
    };
    for (const Case_& c : cases) {
        // Written anew for each row, so every snapshot is taken from the same unedited file.
        write("src/a.c", numbered(20));
        const SourceRef source = cite("src/a.c", 10, 12);
        edit("src/a.c", c.now);
        EXPECT_EQ(stateOf(source), c.expected) << c.what;
    }
}

TEST_F(CitationFreshnessTests, ABlockThatStoodTwiceMustStillStandTwice) {
    const QByteArray block = "alpha\nbeta\n";
    write("twice.txt", "x\n" + block + "y\n" + block);
    const SourceRef source = cite("twice.txt", 2, 3);
    ASSERT_EQ(source.file->places, 2);
    edit("twice.txt", "x\nnew\n" + block + "y\n");
    EXPECT_EQ(stateOf(source), State::changed({2, 3}));
}

TEST_F(CitationFreshnessTests, MovedDeletedAndUnreachableFilesAndFolders) {
    write("notes/a.txt", numbered(20));
    const SourceRef source = cite("notes/a.txt", 1, 2);
    // A renamed file is not searched for under its new name. Once it is back under the old one,
    // the same source is current again.
    ASSERT_TRUE(QFile::rename(at("notes/a.txt"), at("notes/b.txt")));
    EXPECT_EQ(stateOf(source), State::of(Case::sourceGone));
    ASSERT_TRUE(QFile::rename(at("notes/b.txt"), at("notes/a.txt")));
    EXPECT_EQ(stateOf(source), State::current());
    ASSERT_TRUE(QFile::remove(at("notes/a.txt")));
    EXPECT_EQ(stateOf(source), State::of(Case::sourceGone));

    // The folder itself moved away: every source unknown, with the reason.
    write("linked/a.txt", numbered(5));
    SourceRef inFolder = cite("linked/a.txt", 1, 1);
    // The source was cited from the fixture's root, but the check below takes the linked folder as
    // its root, so the path has to be relative to that.
    inFolder.path = "a.txt";
    const std::vector<Claim> claims{
        Claim{"c1", Claim::Anchor::text("b1", 0, 1), false, {inFolder, inFolder}}};
    ASSERT_TRUE(QDir(root).rename("linked", "elsewhere"));
    const PageFreshness moved = CitationFreshness::check(claims, at("linked"));
    EXPECT_EQ(moved.unavailable(), "Folder moved or deleted. Locate it from the project");
    // One reason covers the whole folder, yet each source still gets its own state, here two.
    EXPECT_EQ(moved.states("c1"), (std::vector<State>(2, State::unknown())));
    EXPECT_EQ(moved.line(), "Not checked. Folder moved or deleted. Locate it from the project");
    // A plain file where the folder should be counts as out of reach, not as moved or deleted.
    write("plain-file", "x");
    EXPECT_EQ(CitationFreshness::check(claims, at("plain-file")).unavailable(), "Folder not reachable");
    // A drive that is not plugged in is out of reach, not gone.
    EXPECT_EQ(CitationFreshness::unavailable("/media/nobody-here/unplugged-drive/project"),
              "Folder not reachable");
}

TEST_F(CitationFreshnessTests, PathsLeavingTheFolderAreNeverRead) {
    folder("page");
    write("secret.txt", numbered(20));
    link("page/alias.txt", at("secret.txt"));
    // The original lets cite find the file from the fixture's root, while the path is meant to be
    // read from page. Resetting the original afterwards leaves the check only the path to go by.
    SourceRef escaping = cite("../secret.txt", 1, 2, QStringLiteral("secret.txt"));
    escaping.file->original.reset();
    SourceRef linked = escaping;
    linked.path = "alias.txt";
    // The edit makes the test telling: had either path been followed, its source would come out as
    // changed instead of unknown.
    edit("secret.txt", "changed\n");
    const PageFreshness result = CitationFreshness::check(
        {Claim{"c1", Claim::Anchor::text("b1", 0, 1), false, {escaping, linked}}}, at("page"));
    // Outside through "..", or through a link.
    EXPECT_EQ(result.states("c1"), (std::vector<State>(2, State::unknown())));
}

TEST_F(CitationFreshnessTests, AFileTooBigToHoldIsJudgedByItsLinesReadAsAStream) {
    // Past the 64 MiB a cited file is not held whole, with its cited lines at the start.
    write("big.log", numbered(3));
    // Growing the file fills it with zero bytes after the third line, which takes it past the
    // limit without writing 65 MiB of text.
    ASSERT_TRUE(QFile::resize(at("big.log"), 65 * 1024 * 1024));
    const SourceRef source = cite("big.log", 1, 2);

    // Touched: a new time, the same bytes.
    QFile touched(at("big.log"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // A minute ahead is enough for the time to differ from the recorded one, even where file times
    // are coarse.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                    QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_EQ(stateOf(source), State::current());

    // One byte past the cited lines differs: the cited lines still read as they did.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // This offset lies deep in the zero bytes, far behind the two cited lines.
    ASSERT_TRUE(touched.seek(40 * 1024 * 1024));
    ASSERT_EQ(touched.write("x"), 1);
    touched.close();
    EXPECT_EQ(stateOf(source), State::current());

    // The cited line itself changed.
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.seek(4));
    ASSERT_EQ(touched.write("LINE"), 4);
    touched.close();
    EXPECT_EQ(stateOf(source), State::changed({1}));
}

TEST_F(CitationFreshnessTests, ABigFileIsJudgedAsTheSameFileHeldWholeWouldBe) {
    // A log of some 320 KB, its lines crossing the pieces a stream reads; held whole at the
    // usual cap, streamed with the cap lowered to 1 KiB. Both must judge alike.
    QByteArray log;
    for (int i = 1; i <= 8000; ++i)
        log += "entry " + QByteArray::number(i).rightJustified(5, '0') + ": the service answered\n";
    const qsizetype lineBytes = log.indexOf('\n') + 1;
    const qint64 acrossPiece = 65536 / lineBytes + 1; // the line a 64 KiB piece ends inside
    // If the line length divided the piece evenly, the piece would end between two lines and the
    // rows for a split line would test nothing.
    ASSERT_NE(65536 % lineBytes, 0);
    QByteArray editedAcross = log;
    editedAcross.replace("entry " + QByteArray::number(acrossPiece).rightJustified(5, '0') + ":",
                         "entry changed:");
    const struct {
        const char* what;
        qint64 from, to;
        QByteArray now;
        State expected;
    } cases[] = {
        {"a line appended at the end", 2, 3, log + "entry 08001: the service stopped\n", State::current()},
        {"the last line left without its line feed", 2, 3, log.chopped(1), State::current()},
        {"a line inserted above", 2, 3, "restarted\n" + log, State::moved(3)},
        {"a cited line edited", 2, 3, QByteArray(log).replace("entry 00003:", "entry 0000X:"),
         State::changed({3})},
        {"the line across a piece's end, unchanged", acrossPiece, acrossPiece + 1, log + "more\n",
         State::current()},
        {"the line across a piece's end, edited", acrossPiece, acrossPiece + 1, editedAcross,
         State::changed({acrossPiece})},
        {"cut short before the cited lines", 7999, 8000, log.left(7998 * lineBytes),
         State::changed({7999, 8000})},
    };
    for (const auto& c : cases) {
        write("logs/service.log", log);
        const SourceRef source = cite("logs/service.log", c.from, c.to);
        edit("logs/service.log", c.now);
        EXPECT_EQ(CitationFreshness::Comparison(root).state(source), c.expected) << c.what << ", held whole";
        // The cap of 1024 bytes lies far below the size of the log, which forces the streamed way.
        // The expected state is the same as above, so neither way may differ.
        EXPECT_EQ(CitationFreshness::Comparison(root, 1024).state(source), c.expected) << c.what << ", streamed";
    }
}

TEST(CitedFolderFile, AScanSplitsLinesAsAHeldFileDoesAndCutsOnlyTheLongest) {
    QTemporaryDir folder;
    const QByteArray longLine(CitedFolderFile::longestLine + 10, 'a');
    // The texts cover an empty file, a missing last line feed, blank lines at either end, a
    // carriage return and a byte that is not valid UTF-8.
    const QByteArray texts[] = {"", "a", "a\n", "a\n\n", "a\r\nb", "\n\nz", "caf\xc3\xa9\n\xff\n"};
    for (const QByteArray& text : texts) {
        QFile file(folder.filePath("f"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // Opened again for reading, so that the descriptor handed to scan stands at the start of
        // the file.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines;
        const auto hash = CitedFolderFile::scan(file.handle(), [&](const QString& line, qint64 index) {
            // The index counts from 0 and must match the lines received so far, so a skipped or
            // repeated line shows up at once.
            EXPECT_EQ(index, lines.size());
            lines.append(line);
        });
        EXPECT_EQ(lines, SourceLines::split(text)) << text.toStdString();
        // The hash covers the raw bytes, line endings and invalid bytes included, although the
        // lines have been split and decoded.
        EXPECT_EQ(hash, QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex()));
    }
    QFile file(folder.filePath("long"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(longLine + "\nshort\n");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines;
    CitedFolderFile::scan(file.handle(), [&](const QString& line, qint64) { lines.append(line); });
    ASSERT_EQ(lines.size(), 2);
    // The cut line keeps longestLine characters plus one replacement character that marks the cut,
    // hence the 1. The rest of it is dropped, and "short" still arrives as a line of its own.
    EXPECT_EQ(lines[0].size(), CitedFolderFile::longestLine + 1);
    EXPECT_EQ(lines[0].back(), QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(lines[1], "short");
}

TEST_F(CitationFreshnessTests, SourcesThatCiteNoFolderFileAreNotLookedAt) {
    SourceRef passage = SourceRef::inPassage({"Notes", QUuid::createUuid(), "Notes", "b2"}, "words",
                                             SourceRef::Check::passed(SourceRef::QuoteKind::doc));
    SourceRef failed = SourceRef::inFile("gone.c", 1, 1, "x",
                                         SourceRef::Check::failed({SourceRef::Failure::Kind::notInFile}));
    SourceRef noSnapshot = SourceRef::inFile("gone.c", 1, 1, "x",
                                             SourceRef::Check::passed(SourceRef::QuoteKind::code));
    // No gone.c exists, so looking for it would give sourceGone. The passage and the failed source
    // count as current, while a passed source without a snapshot has nothing to compare and is
    // unknown.
    const PageFreshness result = CitationFreshness::check(
        {Claim{"c1", Claim::Anchor::text("b1", 0, 1), false, {passage, failed, noSnapshot}}}, root);
    EXPECT_EQ(result.states("c1"),
              (std::vector<State>{State::current(), State::current(), State::unknown()}));
    EXPECT_FALSE(CitationFreshness::check({}, std::nullopt).hasFolder());
}

TEST_F(CitationFreshnessTests, AConvertedDocumentIsComparedThroughItsText) {
    QDir().mkpath(at("docs"));
    test::writeZip(at("docs/plan.docx"), test::package(test::para("Kites rise against the wind.") +
                                                        test::para("Boats drift.")));
    // The run read a text copy of the document; the snapshot points back at the .docx.
    SourceRef source = cite("docs/plan.docx", 1, 1, QStringLiteral("docs/plan.docx"));
    // From here on the path names the text copy, and the snapshot's original still names the
    // document that is opened.
    source.path = "copy/plan.txt";
    // The line break stands where the document has a space, so the quote must match regardless of
    // how it was wrapped.
    source.quote = "rise against\nthe wind";
    // Replaces the lines cite took from the raw bytes of the package with the text of the
    // paragraph.
    source.file->lines = {"Kites rise against the wind."};
    // The file's bytes differ now, but the quoted sentence is still in its text, so the source
    // stays current.
    test::writeZip(at("docs/plan.docx"), test::package(test::para("Kites rise against the wind.") +
                                                        test::para("Boats sail.")));
    EXPECT_EQ(stateOf(source), State::current());
    test::writeZip(at("docs/plan.docx"), test::package(test::para("Kites fall.")));
    // A converted document is changed as a whole, so the list of changed lines is empty.
    EXPECT_EQ(stateOf(source), State::changed({}));
}

TEST(CitedBlock, LinesCompareTrimmedWithoutBlanksAndUnderCanonicalEquivalence) {
    // One list writes the accented letter as a single code point, the other as e with a combining
    // accent. Indentation, a blank line and a carriage return differ as well.
    const QStringList composed{QString::fromUtf8("  caf\u00e9 au lait"), "", "\tmenu\r"};
    const QStringList decomposed{QString::fromUtf8("caf" "e\u0301 au lait  "), "menu"};
    const CitationFreshness::CitedBlock a(std::span<const QString>(composed.constData(), composed.size()));
    const CitationFreshness::CitedBlock b(std::span<const QString>(decomposed.constData(), decomposed.size()));
    EXPECT_EQ(a, b);
    // Only the capital letter makes this block different, so case does count.
    const QStringList other{"Caf\u00e9 au lait", "menu"};
    EXPECT_FALSE(a == CitationFreshness::CitedBlock(std::span<const QString>(other.constData(), other.size())));
    // Blank lines of the file are skipped too.
    const QStringList file{"x", "caf\u00e9 au lait", "", "menu", "y", "caf\u00e9 au lait", "menu"};
    // Starts count from 0. The first block begins at index 1 and runs over the blank line at index
    // 2.
    EXPECT_EQ(a.starts(file), (std::vector<qsizetype>{1, 5}));
    // The starts are 1 and 5. From 4 the nearer one is 5; from 3 both are two lines away.
    EXPECT_EQ(a.movedLine(4, 1, file), 5);
    EXPECT_EQ(a.movedLine(3, 1, file), 1); // a tie goes to the earlier start
    // Three places are asked for and the file holds two, so no line is given, however near a start
    // may be.
    EXPECT_EQ(a.movedLine(0, 3, file), std::nullopt);
}

} // namespace
} // namespace lumera
