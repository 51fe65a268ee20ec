/*
 * Tests the walk that collects a folder's files and counts what it leaves out: denied names,
 * ignored entries, links and files that are too large. It goes level by level, with the entries of
 * each folder in byte order, so a limit keeps the files nearest the top. Most tests lay out a real
 * tree, walk it and compare the paths in order, so a change in the order breaks them as surely as
 * a change in the rules. Trouble below the walked folder is counted, while trouble with that
 * folder itself throws.
 */
#include "FolderFixture.h"
#include "Pages/Folders/FolderWalk.h"
#include "Platform/FileManager.h"
#include "support/BytesNames.h"

#include <QStringList>
#include <fcntl.h>
#include <sys/stat.h>

namespace lumera {
namespace {

using File = FolderWalk::File;

class FolderWalkTests : public testing::FolderFixture {
protected:
    QStringList paths(const FolderWalk& walk) const {
        QStringList list;
        for (const File& file : walk.files)
            list.push_back(file.path);
        return list;
    }
};

TEST_F(FolderWalkTests, OrderAndEverySkipRule) {
    write(".gitignore", "*.log\n");
    write("B.txt", "12345");
    write("a.txt");
    write("c/x.md");
    write("x.log");
    write(".git/config");
    write(".DS_Store");
    write("sub/.ds_store");
    write("node_modules/p.js");
    write("Dist/bundle.js");
    write(".ssh/id");
    write("keys/.env");
    write("keys/ID_RSA.pub");
    writeSparse("big.md", 3'000'000);
    writeSparse("Scan.PDF", 30'000'000);
    writeSparse("exactly.md", FolderWalk::largeFileBytes);
    folder("outside");
    link("c/link-in", at("c"));
    link("link-out", QFileInfo(root).path());
    link("loop", ".");
    link("file-link", at("a.txt"));
    // Opening a pipe for reading normally blocks until something writes to it, so a walk that
    // opened this one would hang. It is left out and appears in none of the counts.
    ASSERT_EQ(::mkfifo(at("pipe").toLocal8Bit().constData(), 0600), 0);

    const FolderWalk walk = FolderWalk::walk(root);
    FolderWalk expected;
    // Byte order puts capitals before small letters, hence "Scan.PDF" before "a.txt". A file of
    // exactly the limit is kept, while big.md is over it; the PDF is larger still and is kept, so
    // the limit does not hold for PDFs.
    expected.files = {{".gitignore", 6}, {"B.txt", 5},           {"Scan.PDF", 30'000'000},
                      {"a.txt", 5},      {"exactly.md", 2'097'152}, {"c/x.md", 5}};
    // A denied folder is recorded once and not entered, so ".ssh/id" does not appear. ID_RSA.pub
    // shows that case is disregarded.
    expected.denied = {".ssh", "keys/.env", "keys/ID_RSA.pub"};
    // A skipped folder counts as one entry, whatever it holds. ".git" is skipped too but is not
    // part of this count.
    expected.ignored = 5; // .DS_Store, Dist, node_modules, sub/.ds_store, x.log
    expected.links = 4;
    expected.large = 1;
    EXPECT_EQ(walk, expected) << paths(walk).join(", ").toStdString();
}

TEST_F(FolderWalkTests, StopsAtItsLimitOnEveryLevel) {
    write("a/1.txt");
    write("a/2.txt");
    write("a/b/3.txt");
    write("a/b/4.txt");
    write("a/c.txt");
    write("z.txt");
    link("a/b/zz-link", at("z.txt"));

    const FolderWalk stopped = FolderWalk::walk(root, 3);
    EXPECT_EQ(paths(stopped), QStringList({"z.txt", "a/1.txt", "a/2.txt"}));
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.links, 0); // nothing after the stop is looked at

    // The tree holds exactly six files, so reaching the limit is not the same as being stopped by
    // it. The walk goes on to the end and counts the link that sorts after the last file.
    const FolderWalk exact = FolderWalk::walk(root, 6);
    EXPECT_EQ(exact.files.size(), 6u);
    EXPECT_FALSE(exact.stopped);
    EXPECT_EQ(exact.links, 1);
}

// A folder's own files come before those of the folders inside it, so a walk that reaches
// its limit in a deep, crowded first folder still keeps the files near the top.
TEST_F(FolderWalkTests, KeepsTheNearestFilesAtItsLimit) {
    for (int n = 0; n < 8; ++n)
        write(QString("a/deep/er/%1.txt").arg(n));
    write("b/near.md");
    write("zz.md"); // the top level's only file, last in name order

    const FolderWalk walk = FolderWalk::walk(root, 3);
    // The first folder has no files of its own, so "b/near.md" on the second level comes before
    // the eight files deep inside "a".
    EXPECT_EQ(paths(walk), QStringList({"zz.md", "b/near.md", "a/deep/er/0.txt"}));
    EXPECT_TRUE(walk.stopped);
    EXPECT_EQ(paths(FolderWalk::walk(root)).mid(0, 3),
              QStringList({"zz.md", "b/near.md", "a/deep/er/0.txt"}));
}

TEST_F(FolderWalkTests, NestedIgnoreFilesApplyToTheirOwnSubtree) {
    write(".gitignore", "*.log\n");
    write("build/out.txt");
    write("keep.log");
    // The slash ties "/build" to this folder, so "sub/build" goes but "sub/deeper/build" stays.
    // The second rule brings back keep.log here and below, while "sub2/keep.log" still falls under
    // the top rule, and so does "sub/drop.log".
    write("sub/.gitignore", "/build\n!keep.log\n");
    write("sub/build/o.txt");
    write("sub/keep.log");
    write("sub/drop.log");
    write("sub/deeper/build/z.txt");
    write("sub/deeper/keep.log");
    write("sub2/keep.log");
    write("sub2/build/y.txt");

    EXPECT_EQ(
        paths(FolderWalk::walk(root)),
        QStringList({".gitignore", "build/out.txt", "sub/.gitignore", "sub/keep.log",
                     "sub/deeper/keep.log", "sub2/build/y.txt", "sub/deeper/build/z.txt"}));
}

TEST_F(FolderWalkTests, IgnoreFilesThatAreNotReadAsRules) {
    // Too long to be read for rules, so a.log stays in the list, but still under the size limit
    // for files, so it is listed itself.
    write(".gitignore", QByteArray("*.log\n") + QByteArray(2'000'000, '#'));
    write("a.log");
    write("sub/.gitignore/inside.txt", ""); // a folder named .gitignore
    write("sub/b.log");
    write("linked/real-rules", "*.txt\n");
    // The link is counted as a link and its target's rules are not applied, so "linked/c.txt"
    // stays although "*.txt" would match it.
    link("linked/.gitignore", "real-rules");
    write("linked/c.txt");
    write("bad/.gitignore", "\xff\xfe*.md\n*.txt\n");
    write("bad/d.txt");

    const FolderWalk walk = FolderWalk::walk(root);
    EXPECT_EQ(paths(walk),
              QStringList({".gitignore", "a.log", "bad/.gitignore", "linked/c.txt",
                           "linked/real-rules", "sub/b.log", "sub/.gitignore/inside.txt"}));
    EXPECT_EQ(walk.links, 1);
    EXPECT_EQ(walk.ignored, 1); // bad/d.txt: a rule after bytes that are not UTF-8 still holds
}

// Linux names are bytes: one that is not UTF-8 is handed on with every byte, to be opened by.
TEST_F(FolderWalkTests, NamesThatAreNotUtf8AreHandedOnWithTheirBytes) {
    write("fine.txt");
    test::BytesNames names;
    names.file(root, "odd-\xff.txt", "text\n");
    names.file(names.folder(root, "sub-\xe9"), "inner.md", "text\n");

    const FolderWalk walk = FolderWalk::walk(root);
    EXPECT_EQ(paths(walk), QStringList({"fine.txt", FileName::decoded("odd-\xff.txt"),
                                        FileName::decoded("sub-\xe9/inner.md")}));
    // Zero here means that the folder with the odd name could be opened too, not just listed by
    // its parent.
    EXPECT_EQ(walk.unreadable, 0);
}

TEST_F(FolderWalkTests, SubfolderThatCannotBeListedIsCounted) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    write("open/a.txt");
    write("closed/b.txt");
    ASSERT_EQ(::chmod(at("closed").toLocal8Bit().constData(), 0), 0);
    // The mode is put back before the expectations, so the temporary folder can be removed even
    // when one of them fails.
    const FolderWalk walk = FolderWalk::walk(root);
    ::chmod(at("closed").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(paths(walk), QStringList({"open/a.txt"}));
    EXPECT_EQ(walk.unreadable, 1);
}

TEST_F(FolderWalkTests, FailsOnlyForTheWalkedFolderItselfOrOnCancel) {
    write("file.txt");
    EXPECT_THROW(FolderWalk::walk(at("missing")), FileSystemError);
    EXPECT_THROW(FolderWalk::walk(at("file.txt")), FileSystemError);
    // A link to a folder is refused as a starting point, though the folder it leads to can be
    // walked.
    link("root-link", root);
    EXPECT_THROW(FolderWalk::walk(at("root-link")), FileSystemError);

    CancelToken cancel;
    cancel.cancel();
    EXPECT_THROW(FolderWalk::walk(root, std::nullopt, cancel), Cancelled);
}

TEST_F(FolderWalkTests, ThousandsOfFilesInNameOrder) {
    QStringList expected;
    for (int f = 0; f < 30; ++f)
        for (int n = 0; n < 100; ++n) {
            const QString path = QString("folder%1/file%2.md").arg(f, 2, 10, QChar('0')).arg(n);
            write(path, "");
            expected.push_back(path);
        }
    // The loops produce numeric order, but by bytes "file10.md" comes before "file2.md". Every
    // file is at the same depth, so sorting whole paths gives the walk's own order.
    std::sort(expected.begin(), expected.end()); // all ASCII: byte order
    EXPECT_EQ(paths(FolderWalk::walk(root)), expected);

    const FolderWalk limited = FolderWalk::walk(root, 2500);
    // With 100 files in each folder, the limit falls exactly at the end of folder24, and the walk
    // still reports a stop because five folders remain.
    EXPECT_EQ(paths(limited), expected.mid(0, 2500));
    EXPECT_TRUE(limited.stopped);
}

} // namespace
} // namespace lumera
