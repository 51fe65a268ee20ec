/*
 * Tests the shelf that lists, searches and reads the files of linked folders. A shelf is built
 * from folder sources, walks them once and keeps that list for its life, while file contents are
 * read from disk at each call. That split explains the tests that change files after a first call:
 * names stay known, but reading them can fail. Words taken from a query drive both listing and
 * search, and passages come back with their folder, path and line range.
 */
#include "FolderFixture.h"
#include "Pages/Folders/FolderShelf.h"
#include "support/BytesNames.h"

#include <QStringList>
#include <future>

namespace lumera {
namespace {

using Passage = FolderShelf::Passage;

// The last line gets no newline, because a final newline would count as one more, empty line. So
// `shelfNumbered(10)` has exactly 10 lines.
QByteArray shelfNumbered(int count) {
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += "line " + QByteArray::number(line) + (line < count ? "\n" : "");
    return text;
}

// On success it returns "(read)", which matches no expected message, so a read that should have
// failed shows up in the comparison.
QString failure(const FolderShelf& shelf, const QString& name) {
    try {
        shelf.read(name, std::nullopt, std::nullopt);
    } catch (const FolderShelf::Failure& failure) {
        return failure.message;
    }
    return QStringLiteral("(read)");
}

class FolderShelfTests : public testing::FolderFixture {
protected:
    FolderSource source(const QString& relative = {}) const {
        // The file count is left at 0, yet the tests expect files to be found, so the shelf must
        // not take that count as a limit.
        return {relative.isEmpty() ? root : at(relative), 0};
    }
};

TEST(FolderShelfWords, KeepLettersNumbersAndJoinersOnce) {
    // Words are lowercased, kept once, and dropped if they are a single character. An "e" with a
    // combining accent is two code points but still one character, so it is dropped too.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"a b", {}},
        {"Config.YAML file", {"config.yaml", "file"}},
        {"read-me, READ-ME! read_me", {"read-me", "read_me"}},
        {"path/to\tx9 42", {"path", "to", "x9", "42"}},
        {"naïve café", {"naïve", "café"}},
        {QString("cafe\u0301 e\u0301"), {QString("cafe\u0301")}}, // a mark stays with its letter
        {"", {}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(FolderShelf::words(text), words) << text.toStdString();
}

TEST_F(FolderShelfTests, ListsNamesHoldingEveryWord) {
    write("config.yaml");
    write("docs/read-me.md");
    write("docs/readme.md");
    write("notes.txt");
    FolderShelf shelf({source()});
    EXPECT_FALSE(shelf.isEmpty());
    EXPECT_TRUE(FolderShelf({}).isEmpty());
    // In walk order: the folder's own files before those of the folders inside it.
    const QStringList all{"config.yaml", "notes.txt", "docs/read-me.md", "docs/readme.md"};
    EXPECT_EQ(shelf.list(std::nullopt, 60), (FolderShelf::Listing{all, 0}));
    // A query whose words are all too short filters nothing and lists everything, as no query
    // does. In the search test below, the same query finds nothing.
    EXPECT_EQ(shelf.list("a b", 60), (FolderShelf::Listing{all, 0}));
    EXPECT_EQ(shelf.list("CONFIG.yaml", 60), (FolderShelf::Listing{{"config.yaml"}, 0}));
    EXPECT_EQ(shelf.list("read-me", 60), (FolderShelf::Listing{{"docs/read-me.md"}, 0}));
    // Both words must occur in the path, which two files satisfy. The limit of 1 shows the first,
    // and the second number counts those left out.
    EXPECT_EQ(shelf.list("docs md", 1), (FolderShelf::Listing{{"docs/read-me.md"}, 1}));
    EXPECT_EQ(shelf.list(std::nullopt, 0), (FolderShelf::Listing{{}, 4}));
}

TEST_F(FolderShelfTests, TwoFoldersNameFilesByFolder) {
    write("one/notes/a.md", "first");
    write("two/notes/a.md", "second");
    write("two/b.md", "other");
    folder("empty");
    // With several folders, each name is prefixed with the last component of its folder, so the
    // files of "one/notes" appear under "notes/". The folder that does not exist is passed over
    // without an error.
    FolderShelf shelf({source("one/notes"), source("missing"), source("two")});
    EXPECT_EQ(shelf.list(std::nullopt, 60).names,
              (QStringList{"notes/a.md", "two/b.md", "two/notes/a.md"}));
    // A path relative to its own folder is accepted as well. Only the first folder has "a.md" at
    // its top, and the answer carries the full listed name.
    EXPECT_EQ(shelf.read("a.md", std::nullopt, std::nullopt),
              (Passage{{at("one/notes"), "a.md", 1, 1}, "notes/a.md", "first"}));
    EXPECT_EQ(shelf.read("two/notes/a.md", std::nullopt, std::nullopt).text, "second");
    // With one folder, the name is the bare relative path.
    EXPECT_EQ(FolderShelf({source("two")}).list(std::nullopt, 60).names,
              (QStringList{"b.md", "notes/a.md"}));
}

TEST_F(FolderShelfTests, SearchRanksLineHitsAboveNameHits) {
    write("aa.txt", "nothing here\nstill nothing");
    write("kite-wind.md", shelfNumbered(7));                    // path holds both words: 2
    write("notes.md", "kite\nx\nthe kite and the wind\n"); // both on one line: 8
    write("other.md", "wind only");                        // one word on a line: 4
    write("same.md", "wind again");                        // 4, after other.md
    FolderShelf shelf({source()});
    const std::vector<Passage> found = shelf.search("Kite wind", 8);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0],
              (Passage{{root, "notes.md", 1, 4}, "notes.md", "kite\nx\nthe kite and the wind\n"}));
    EXPECT_EQ(found[1].name, "other.md");
    EXPECT_EQ(found[2].name, "same.md");
    EXPECT_EQ(found[3], (Passage{{root, "kite-wind.md", 1, 5},
                                 "kite-wind.md",
                                 "line 1\nline 2\nline 3\nline 4\nline 5"}));
    EXPECT_EQ(shelf.search("kite wind", 1).size(), 1u);
    EXPECT_TRUE(shelf.search("a b", 8).empty());
    EXPECT_TRUE(FolderShelf({source("missing")}).search("kite", 8).empty());
}

TEST_F(FolderShelfTests, SearchShowsFourLinesAroundTheFirstBestLine) {
    QByteArray text = shelfNumbered(30);
    text.replace("line 11\n", "line 11 kite\n").replace("line 20\n", "line 20 kite\n");
    write("long.txt", text);
    const std::vector<Passage> found = FolderShelf({source()}).search("kite", 8);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].lines, (FolderLines{root, "long.txt", 7, 15}));
    EXPECT_TRUE(found[0].text.startsWith("line 7\n"));
    EXPECT_TRUE(found[0].text.endsWith("\nline 15"));
}

TEST_F(FolderShelfTests, SearchStopsOnceFortyEightMebibytesAreCounted) {
    // Sizes are counted before each file is read: after the first two files the sum is exactly
    // 48 MiB, so the third is not looked at.
    write("a.pdf", "\xff");
    // The .pdf name matters, because the walk leaves out other files of this size. This file is 4
    // bytes short of the limit and "kite" in b.txt is 4 bytes, so the sum reaches the limit
    // exactly before c.txt. The first file counts although it gives no passage.
    ASSERT_TRUE(QFile::resize(at("a.pdf"), FolderShelf::searchBytes - 4));
    write("b.txt", "kite");
    write("c.txt", "kite");
    const std::vector<Passage> found = FolderShelf({source()}).search("kite", 8);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "b.txt");
}

TEST_F(FolderShelfTests, ReadClampsItsLines) {
    write("ten.txt", shelfNumbered(10));
    write("thousand.txt", shelfNumbered(1000));
    FolderShelf shelf({source()});
    struct Case {
        QString name;
        std::optional<qint64> from, to;
        qint64 first, last;
    };
    // A start past the end moves to the last line, one below 1 moves to 1, and an end before the
    // start becomes the start. At most 120 lines come back, so asking for 1 to 500 gives 1 to 120.
    const std::vector<Case> cases = {
        {"ten.txt", 20, {}, 10, 10},
        {"ten.txt", 5, 3, 5, 5},
        {"ten.txt", 0, {}, 1, 10},
        {"ten.txt", {}, {}, 1, 10},
        {"ten.txt", -4, 2, 1, 2},
        {"thousand.txt", 1, 500, 1, 120},
        {"thousand.txt", 990, {}, 990, 1000},
        {"thousand.txt", {}, {}, 1, 120},
        {"thousand.txt", 100, 100, 100, 100},
    };
    for (const Case& c : cases) {
        const Passage passage = shelf.read(c.name, c.from, c.to);
        EXPECT_EQ(passage.lines, (FolderLines{root, c.name, c.first, c.last}))
            << c.name.toStdString() << " " << c.from.value_or(-99) << " " << c.to.value_or(-99);
        EXPECT_EQ(passage.text.count(u'\n'), c.last - c.first);
        EXPECT_TRUE(passage.text.startsWith("line " + QString::number(c.first) + "\n") ||
                    c.first == c.last);
    }
}

TEST_F(FolderShelfTests, LinesBreakAtEveryLineEnding) {
    // The literal is split before "f" because a hex escape takes every hex digit that follows, and
    // "\x85f" would be read as one escape. The eight line endings, with "\r\n" as one, make nine
    // lines, the last of them empty.
    write("mixed.txt", "a\r\nb\rc\vd\fe\xc2\x85"
                       "f\xe2\x80\xa8g\xe2\x80\xa9h\n");
    write("empty.txt", "");
    FolderShelf shelf({source()});
    const Passage mixed = shelf.read("mixed.txt", std::nullopt, std::nullopt);
    EXPECT_EQ(mixed.text, "a\nb\nc\nd\ne\nf\ng\nh\n");
    EXPECT_EQ(mixed.lines.to, 9);
    // An empty file still has one line, which is empty, so a start of 3 is moved back to 1.
    EXPECT_EQ(shelf.read("empty.txt", 3, std::nullopt),
              (Passage{{root, "empty.txt", 1, 1}, "empty.txt", ""}));
}

TEST_F(FolderShelfTests, FailuresNameWhatWasAsked) {
    write("scan.pdf", "%PDF-1.4\n\xe2\xe3\xcf\xd3\n");
    write("gone.md", "soon gone");
    FolderShelf shelf({source()});
    // This first call makes the walk happen before files are removed and added below. The PDF is
    // listed by name even though it cannot be read as text.
    EXPECT_EQ(shelf.list("scan", 60).names, QStringList{"scan.pdf"});
    EXPECT_EQ(failure(shelf, " scan.pdf\n"), "scan.pdf is not text.");
    EXPECT_EQ(failure(shelf, "  missing.md \n"),
              "No file missing.md in the linked folders. Use list_files or search_files for its "
              "name.");
    ASSERT_TRUE(QFile::remove(at("gone.md")));
    write("new.md");
    // The name is still in the kept list, so the message is about the file's contents and not
    // about an unknown name.
    EXPECT_EQ(failure(shelf, "gone.md"), "gone.md is not text.");
    EXPECT_EQ(failure(shelf, "new.md"), // the walk is kept for the shelf's life
              "No file new.md in the linked folders. Use list_files or search_files for its "
              "name.");
}

// A name that is not UTF-8 is listed as well as it decodes, read by that name, and opened by
// its bytes.
TEST_F(FolderShelfTests, NamesThatAreNotUtf8AreShownAsTheyDecodeAndRead) {
    test::BytesNames names;
    names.file(root, "kite-\xe9.txt", "kite text\n");
    FolderShelf shelf({source()});
    const QString shown = QString::fromUtf8("kite-\uFFFD.txt");
    EXPECT_EQ(shelf.list("kite", 60).names, QStringList{shown});
    const Passage read = shelf.read(shown, std::nullopt, std::nullopt);
    EXPECT_EQ(read.name, shown);
    EXPECT_EQ(read.text, "kite text\n");
    // The shown name has lost the original byte to U+FFFD. The path in the lines keeps the form
    // that still leads to the file.
    EXPECT_EQ(read.lines.path, FileName::decoded("kite-\xe9.txt"));
    const std::vector<Passage> found = shelf.search("kite", 8);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, shown);
}

// A file or folder swapped for a link after the walk must not lead a read out of the folder.
TEST_F(FolderShelfTests, LinksSwappedInAfterTheWalkAreNotFollowed) {
    write("secret/key.txt", "kite secret");
    write("linked/notes.txt", "kite notes");
    write("linked/sub/more.txt", "kite more");
    FolderShelf shelf({source("linked")});
    // Proves that both files can be read before the swap, and makes the shelf do its walk now.
    // Without it, the later failures could have other causes.
    ASSERT_EQ(shelf.search("kite", 8).size(), 2u);

    ASSERT_TRUE(QFile::remove(at("linked/notes.txt")));
    link("linked/notes.txt", at("secret/key.txt"));
    ASSERT_TRUE(QDir(at("linked/sub")).removeRecursively());
    link("linked/sub", at("secret"));
    // Gives "sub/more.txt" a real target through the link, so its failure comes from the link and
    // not from an absent file.
    write("secret/more.txt", "kite secret too");

    EXPECT_EQ(failure(shelf, "notes.txt"), "notes.txt is not text.");
    EXPECT_EQ(failure(shelf, "sub/more.txt"), "sub/more.txt is not text.");
    EXPECT_TRUE(shelf.search("kite", 8).empty());
}

TEST_F(FolderShelfTests, ThreadsShareOneWalk) {
    for (int i = 0; i < 40; ++i)
        write(QString("f%1.txt").arg(i, 2, 10, QChar(u'0')), "kite " + QByteArray::number(i));
    FolderShelf shelf({source()});
    std::vector<std::future<std::size_t>> answers;
    for (int i = 0; i < 6; ++i)
        answers.push_back(std::async(std::launch::async, [&shelf, i] {
            return i % 2 ? shelf.search("kite", 100).size()
                         : std::size_t(shelf.list(std::nullopt, 100).names.size());
        }));
    for (auto& answer : answers)
        EXPECT_EQ(answer.get(), 40u);
}

} // namespace
} // namespace lumera
