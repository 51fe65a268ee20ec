/*
 * Tests how PDF and Word files in a linked folder are turned into plain text, and how a quote is
 * looked up in that text. Some cases build blocks in memory and check the layout of the lines; the
 * others write real .docx packages to a temporary folder and read them back by folder and relative
 * path. A file that gives no text yields no value and holds no quote. Reads must follow changes on
 * disk and must stay inside the folder, even for a file that was read before.
 */
#include "FolderFixture.h"
#include "Import/DocxTestSupport.h"
#include "Pages/Folders/FolderDocuments.h"

#include <QStringList>

namespace lumera {
namespace {

// Empty text leaves the block without runs, which is how the cases below get a paragraph that adds
// nothing.
Block block(Block::Kind kind, const QString& text = {}) {
    Block made;
    made.kind = std::move(kind);
    if (!text.isEmpty()) made.runs = {lumera::Run{text}};
    return made;
}

class FolderDocumentsTests : public testing::FolderFixture {
protected:
    void docx(const QString& relative, const std::string& body) {
        // The parent folders are made first, so a path such as "docs/notes.docx" can be written
        // straight away.
        QDir().mkpath(QFileInfo(at(relative)).path());
        test::writeZip(at(relative), test::package(body));
    }
};

TEST(FolderDocumentsText, EachBlockIsItsLinesThenOneEmptyLine) {
    Document document;
    document.blocks = {
        block(Block::Kind::heading(1), "Title"),
        block(Block::Kind::table({{"a", "b"}, {"c", ""}})),
        block(Block::Kind::separator()),
        block(Block::Kind::paragraph()), // no text: adds nothing
        block(Block::Kind::image("A kite")),
        block(Block::Kind::code(), "x = 1\r\ny = 2\u2028z"),
    };
    // The separator and the empty paragraph add neither a line nor a gap. In the code block the
    // carriage return and the line feed each end a line, so "\r\n" leaves an empty line before "y
    // = 2", while U+2028 makes a single break.
    EXPECT_EQ(FolderDocuments::plainText(document),
              "Title\n\na | b\nc | \n\nA kite\n\nx = 1\n\ny = 2\nz\n");
}

TEST(FolderDocumentsText, LongLinesAreWrappedAsExportsAre) {
    const QString word = QString(99, u'w');
    QStringList words;
    for (int i = 0; i < 10; ++i)
        words.append(word);
    Document document;
    document.blocks = {block(Block::Kind::paragraph(), words.join(u' '))}; // 999 characters
    const QStringList lines = FolderDocuments::plainText(document).split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    // Eight words of 99 characters and seven spaces make 799. The space after them is character
    // 800, where the line breaks; the two words left over form the second line.
    EXPECT_EQ(lines[0], QStringList(words.mid(0, 8)).join(u' ')); // 799 characters
    EXPECT_EQ(lines[1], QStringList(words.mid(8)).join(u' '));
    EXPECT_EQ(lines[2], "");
}

TEST_F(FolderDocumentsTests, ConvertsADocxAndFollowsItsChanges) {
    docx("docs/notes.docx", test::para("Kites rise against") + test::para("the wind."));
    EXPECT_EQ(FolderDocuments::currentText(root, "docs/notes.docx"),
              "Kites rise against\n\nthe wind.\n");
    // Overwrites the same path, so text kept from the first read must not be returned for the new
    // contents.
    docx("docs/notes.docx", test::para("Boats drift."));
    EXPECT_EQ(FolderDocuments::currentText(root, "docs/notes.docx"), "Boats drift.\n");
}

TEST_F(FolderDocumentsTests, QuotesHoldAcrossLinesAndSpacesButNotCase) {
    docx("notes.docx", test::para("Kites rise   against") + test::para("the wind."));
    // A run of white space in the quote or the file counts as one space, and paragraph ends count
    // too, so the first quote spans two paragraphs. Case must match, words may not be left out,
    // the whole quote must be present, and a blank quote holds nowhere.
    const std::vector<std::pair<QString, bool>> cases = {
        {"rise against the wind", true},
        {"  Kites rise\nagainst  the\twind. ", true},
        {"kites rise", false},
        {"against wind", false},
        {"", false},
        {"   ", false},
        {"Kites rise against the wind. And more", false},
    };
    for (const auto& [quote, holds] : cases)
        EXPECT_EQ(FolderDocuments::holds(quote, root, "notes.docx"), holds) << quote.toStdString();
}

TEST_F(FolderDocumentsTests, FilesWithoutTextGiveNoneAndHoldNothing) {
    docx("blank.docx", test::para("   ") + test::para("\t"));
    write("scan.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
    write("broken.docx", "not a zip archive");
    write("tool.exe", "MZ");
    // Five ways to have no text: only white space, a PDF with no pages, a damaged archive, a kind
    // that is not converted, and a name that does not exist.
    for (const QString name : {"blank.docx", "scan.pdf", "broken.docx", "tool.exe", "gone.docx"}) {
        EXPECT_EQ(FolderDocuments::currentText(root, name), std::nullopt) << name.toStdString();
        EXPECT_FALSE(FolderDocuments::holds("a", root, name)) << name.toStdString();
    }
}

TEST_F(FolderDocumentsTests, ReadsNothingThroughLinksOrOutOfTheFolder) {
    folder("linked");
    docx("outside.docx", test::para("Private words"));
    docx("linked/real.docx", test::para("Shared words"));
    link("linked/alias.docx", at("outside.docx"));
    link("linked/up", root);
    const QString linked = at("linked");
    EXPECT_EQ(FolderDocuments::currentText(linked, "real.docx"), "Shared words\n");
    // Each path tries to reach the outside document in its own way: a linked file, a linked parent
    // folder, a step upwards and a leading slash.
    for (const QString path : {"alias.docx", "up/outside.docx", "../outside.docx", "/outside.docx"})
        EXPECT_EQ(FolderDocuments::currentText(linked, path), std::nullopt) << path.toStdString();

    // Swapped for a link after it was read once: the cache must not make it readable either.
    QFile::remove(at("linked/real.docx"));
    link("linked/real.docx", at("outside.docx"));
    // This catches an answer from the cache, which would be "Shared words". The next line catches
    // a read through the link, since "Private" occurs only in the outside document.
    EXPECT_EQ(FolderDocuments::currentText(linked, "real.docx"), std::nullopt);
    EXPECT_FALSE(FolderDocuments::holds("Private", linked, "real.docx"));
}

TEST(FolderDocumentsKinds, ConvertedByLowercasedExtension) {
    // Only the last extension counts, so "d.docx.txt" is not converted. A bare "pdf" has no
    // extension, and neither has ".docx", whose only dot starts the name.
    for (const auto& [path, converted] :
         std::vector<std::pair<QString, bool>>{{"a/Scan.PDF", true},
                                               {"b.docx", true},
                                               {"c.doc", false},
                                               {"pdf", false},
                                               {".docx", false},
                                               {"d.docx.txt", false}})
        EXPECT_EQ(FolderDocuments::isConverted(path), converted) << path.toStdString();
}

} // namespace
} // namespace lumera
