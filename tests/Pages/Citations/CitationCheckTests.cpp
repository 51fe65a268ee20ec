/*
 * Checks how a citation of file lines or of a library passage is judged against a copied folder,
 * and what the returned source then carries. SetUp writes a small tree with files inside and
 * outside the copy, and make builds a checker over it. The tables run one citation per row against
 * an expected verdict, while other tests look at the rewritten path, the snapshot and the number
 * of places. The last two tests call the static rules directly and need no files.
 */
#include "../Folders/FolderFixture.h"
#include "Pages/Citations/CitationCheck.h"

namespace lumera {
namespace {

using Failure = SourceRef::Failure;
using Check = SourceRef::Check;
using Kind = SourceRef::QuoteKind;

// Each replacement below swaps one line for one line, so the file keeps exactly 50 lines. The rows
// expecting noSuchLines(50) rest on that.
QByteArray fiftyLines() {
    QByteArray bytes;
    for (int i = 1; i <= 50; ++i)
        bytes += "filler line " + QByteArray::number(i) + "\n";
    // Lines 10-12 hold the quoted code.
    bytes.replace("filler line 10\n", "if (ready) {\n");
    bytes.replace("filler line 11\n", "    launch(rocket);   // go now\n");
    bytes.replace("filler line 12\n", "}\n");
    return bytes;
}

// Shortens the failures that carry no detail. Those that name a line, a line count or a block are
// built through Failure's own functions.
Check failed(Failure::Kind kind) { return Check::failed(Failure{kind}); }

Block paragraph(QString id, const QString& text) {
    Block made;
    made.id = std::move(id);
    made.runs = {Run{text}};
    return made;
}

class CitationCheckTests : public testing::FolderFixture {
protected:
    // The base SetUp runs first, since the files below are written through the fixture's helpers.
    void SetUp() override {
        FolderFixture::SetUp();
        write("copy/src/app.c", fiftyLines());
        write("copy/README.md", fiftyLines());
        write("copy/Docs/guide.c", fiftyLines());
        write("copy/doc.c", fiftyLines());
        write("outside.c", fiftyLines());
        // The link lies inside the copy but leads to a file beside it, so it can be refused only
        // by looking at where it leads.
        link("copy/out.c", at("outside.c"));
        write("copy/library/notes.txt", "exported text\n");
        write("copy/library/notes-2.txt", "exported text\n");
        Block table;
        table.id = "b3";
        table.kind = Block::Kind::table({{"Name", "Size"}, {"moon", "small"}});
        // Two documents share the title Notes, so a passage citing notes.txt has to resolve to the
        // first of them. Unread has no export on disk, which makes its passage fail as not read.
        documents = {CitableDocument(QUuid::createUuid(), "Notes", std::nullopt,
                                     {paragraph("b1", "Tides turn twice a day."),
                                      paragraph("b2", "The moon pulls the sea."), table}),
                     CitableDocument(QUuid::createUuid(), "Notes", std::nullopt, {}),
                     CitableDocument(QUuid::createUuid(), "Unread", std::nullopt, {})};
    }

    // Passing std::nullopt builds a checker without a documents folder. Only two files get a
    // record; doc.c deliberately stays without one, as a later test relies on it. README.md is
    // recorded as standing for README.docx.
    CitationCheck make(std::optional<QString> documentsFolder = QStringLiteral("library")) {
        std::map<QString, CitationCheck::FileRecord> records;
        records["src/app.c"] = {SourceRecord{Date{5}, 10, 1.5, "abc"}, std::nullopt};
        records["README.md"] = {SourceRecord{Date{5}, 10, 1.5, "abc"}, QStringLiteral("README.docx")};
        return CitationCheck(at("copy"), records, documents, documentsFolder);
    }

    // Builds a new checker for each call, so no row can depend on what an earlier one left behind.
    Check judge(const QString& path, qint64 from, qint64 to, const QString& quote) {
        return make().check(SourceRef::inFile(path, from, to, quote, Check::unchecked())).check;
    }

    std::vector<CitableDocument> documents;
};

TEST_F(CitationCheckTests, JudgesFileLinesInOrderOfPrecedence) {
    struct Case {
        const char* what;
        QString path;
        // Both ends are included and count from 1: 1 to 40 is 40 lines and still judged, 1 to 41
        // is 41 and too wide.
        qint64 from, to;
        QString quote;
        // For a pass this also fixes the kind. A quote that touches a comment in code is a
        // comment, but the same kind of quote in README.md is doc, because the file decides first.
        Check check;
    };
    const std::vector<Case> cases{
        {"reindented and re-broken", "src/app.c", 10, 12, "if (ready) { launch(rocket);", Check::passed(Kind::code)},
        {"touching a comment", "src/app.c", 11, 11, "rocket);   // go", Check::passed(Kind::comment)},
        {"cited lower down", "src/app.c", 20, 22, "if (ready) { launch(rocket);", Check::failed(Failure::notAtLines(10))},
        {"begins before the range", "src/app.c", 11, 12, "if (ready) { launch(rocket);", Check::failed(Failure::notAtLines(10))},
        {"nowhere", "src/app.c", 10, 12, "land(rocket)", failed(Failure::Kind::notInFile)},
        {"past the end", "src/app.c", 45, 51, "filler line 45", Check::failed(Failure::noSuchLines(50))},
        {"from zero", "src/app.c", 0, 1, "filler line 1", Check::failed(Failure::noSuchLines(50))},
        {"41 lines", "src/app.c", 1, 41, "filler line 1", failed(Failure::Kind::tooWide)},
        {"40 lines are judged", "src/app.c", 1, 40, "filler line 1", Check::passed(Kind::code)},
        {"too short", "src/app.c", 1, 40, "abc", failed(Failure::Kind::tooShort)},
        {"a missing file hides bad lines", "src/none.c", 0, 99, "x", failed(Failure::Kind::notInCopy)},
        {"a folder is no file", "src", 1, 1, "filler line 1", failed(Failure::Kind::notInCopy)},
        {"prose", "README.md", 11, 11, "launch(rocket);   // go", Check::passed(Kind::doc)},
        {"under a docs folder", "Docs/guide.c", 11, 11, "launch(rocket);", Check::passed(Kind::doc)},
        {"doc.c is code", "doc.c", 11, 11, "launch(rocket);", Check::passed(Kind::code)},
        {"home-relative", "~/x.c", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"a variable", "$HOME/x.c", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"blank", "   ", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"up and out", "../outside.c", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"a link out", "out.c", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"the copy itself", ".", 1, 1, "filler line 1", failed(Failure::Kind::outsideFolder)},
        {"an export by lines", "library/notes.txt", 1, 1, "exported text", failed(Failure::Kind::documentByLine)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(judge(c.path, c.from, c.to, c.quote), c.check) << c.what;
}

TEST_F(CitationCheckTests, PathsAreMadeRelativeAndSnapshotsTaken) {
    CitationCheck check = make();
    const QString quote = "launch(rocket);";
    // This source arrives with a failed verdict while the next two are unchecked. Equal results
    // show that the old verdict is replaced and that three spellings of one path come out the
    // same.
    const SourceRef a = check.check(SourceRef::inFile("src/../src/app.c", 10, 12, quote,
                                                      Check::failed({Failure::Kind::notInFile})));
    const SourceRef b = check.check(SourceRef::inFile("./src/app.c", 10, 12, quote, Check::unchecked()));
    const SourceRef c = check.check(SourceRef::inFile(at("copy/src/app.c"), 10, 12, quote, Check::unchecked()));
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, c);
    EXPECT_EQ(a.path, "src/app.c");
    ASSERT_TRUE(a.file);
    // The snapshot keeps the cited lines as they stand in the file, with indentation and comment,
    // not just the quoted part.
    EXPECT_EQ(a.file->lines, (std::vector<QString>{"if (ready) {", "    launch(rocket);   // go now", "}"}));
    EXPECT_EQ(a.file->places, 1);
    // The hash comes from the record handed to make, not from the bytes on disk.
    EXPECT_EQ(a.file->record.hash, "abc");
    // A file without a record gets no snapshot; a stand-in keeps the file it stands for.
    EXPECT_FALSE(check.check(SourceRef::inFile("doc.c", 11, 11, quote, Check::unchecked())).file);
    const SourceRef prose = check.check(SourceRef::inFile("README.md", 11, 11, quote, Check::unchecked()));
    EXPECT_EQ(prose.file->original, "README.docx");
    // A reader is shown the original document, although path and quote were judged against
    // README.md.
    EXPECT_EQ(prose.location(), "README.docx");
}

TEST_F(CitationCheckTests, CountsThePlacesOfTheCitedBlock) {
    write("copy/twice.c", "a();\nb();\nx\n  a();\n\n b();\n");
    CitationCheck check(at("copy"), {{"twice.c", {SourceRecord{}, std::nullopt}}}, {}, std::nullopt);
    const SourceRef checked = check.check(SourceRef::inFile("twice.c", 1, 2, "a(); b();", Check::unchecked()));
    ASSERT_TRUE(checked.file);
    EXPECT_EQ(checked.file->places, 2);
}

TEST_F(CitationCheckTests, JudgesLibraryPassages) {
    // Every passage starts out as passed with kind code, so a row expecting doc or a failure shows
    // that the verdict was worked out anew.
    const auto passage = [](const QString& file, const QString& block, const QString& quote) {
        return SourceRef::inPassage({file, std::nullopt, std::nullopt, block}, quote,
                                    Check::passed(Kind::code));
    };
    struct Case {
        const char* what;
        SourceRef source;
        Check check;
    };
    // The quote "moon pulls the" stands in b2, so citing b1 fails with the block that does hold
    // it. "Size moon" joins the end of one table row to the start of the next, so a table is
    // matched as running text.
    const std::vector<Case> cases{
        {"by path", passage("library/notes.txt", "b2", "moon pulls the"), Check::passed(Kind::doc)},
        {"by bare name", passage("notes.txt", "b2", "moon pulls the"), Check::passed(Kind::doc)},
        {"in a neighbour", passage("notes.txt", "b1", "moon pulls the"), Check::failed(Failure::notAtBlock("b2"))},
        {"across table rows", passage("notes.txt", "b3", "Size moon"), Check::passed(Kind::doc)},
        {"nowhere", passage("notes.txt", "b1", "the moon sleeps"), failed(Failure::Kind::notInDocument)},
        {"no such block", passage("notes.txt", "b9", "moon pulls the"), failed(Failure::Kind::noSuchBlock)},
        {"too short", passage("notes.txt", "b1", "day"), failed(Failure::Kind::tooShort)},
        {"outside the documents folder", passage("src/notes.txt", "b1", "moon pulls the"),
         failed(Failure::Kind::documentNotRead)},
        {"export missing from the copy", passage("unread.txt", "b1", "moon pulls the"),
         failed(Failure::Kind::documentNotRead)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make().check(c.source).check, c.check) << c.what;
    const SourceRef found = make().check(passage("notes.txt", "b2", "moon pulls the"));
    // The bare file name has been completed to its path in the copy, and the document's id and
    // title filled in from the list.
    EXPECT_EQ(found.passage, (SourceRef::Passage{"library/notes.txt", documents[0].id, "Notes", "b2"}));
    // The same passage passes with the folder set, so only the missing documents folder makes it
    // fail here.
    EXPECT_EQ(make(std::nullopt).check(passage("library/notes.txt", "b2", "moon pulls the")).check,
              failed(Failure::Kind::documentNotRead));
}

TEST(CitationCheckRules, WhatAQuoteMustBeToProveAnything) {
    struct Case {
        const char* quote;
        bool proves;
    };
    // A single Latin word passes at eight letters, "rocketry", and fails at seven, while four Han
    // or four Greek characters are enough. Accented letters count once, however they are encoded.
    // The last literal is written in pieces because a hex escape would otherwise take the
    // following e as another digit.
    const std::vector<Case> cases{
        {"abc", false},
        {"rockets", false},              // one Latin word of seven letters
        {"ab cd", true},                 // two words
        {"na\xC3\xAFve", false},         // Latin with a diacritic
        {"\xE6\xB5\xB7\xE6\xB0\xB4\xE6\xBD\xAE\xE6\xB1\x90", true}, // four Han characters
        {"\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC", true},                 // Greek
        {"rocketry", true},
        {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81", false}, // three characters, six code points
    };
    for (const Case& c : cases)
        EXPECT_EQ(CitationCheck::provesAnything(QuoteText(QStringList{QString::fromUtf8(c.quote)})),
                  c.proves)
            << c.quote;
}

TEST(CitationCheckRules, DocumentationFiles) {
    // Either the file's ending or a folder named doc or docs on the way to it is enough, in upper
    // or lower case.
    for (const char* path : {"a.md", "a.MARKDOWN", "x/notes.txt", "docs/a.c", "src/DOC/b.py", "a.adoc"})
        EXPECT_TRUE(CitationCheck::isDoc(path)) << path;
    // A file merely named doc or docs does not count, nor does a folder called documents, and
    // "txt" without a dot is a name and not an ending.
    for (const char* path : {"doc.js", "docs.py", "a.c", "documents/a.c", "txt"})
        EXPECT_FALSE(CitationCheck::isDoc(path)) << path;
}

} // namespace
} // namespace lumera
