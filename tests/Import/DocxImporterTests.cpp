/*
 * Imports whole .docx files from a temporary folder and checks either the finished Document or the
 * text of the error. The fixture zips parts to disk through write, and the path then goes to
 * DOCXImporter::document with a fixed clock. Expected errors pass through failure, which turns a
 * thrown ImportError into a value to compare. GoogleTest builds a new fixture for each test, so
 * tests share no files.
 */
#include "Import/DocxImporter.h"
#include "Import/DocxTestSupport.h"
#include "Import/ImportError.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using namespace test;

class DocxImporterTests : public ::testing::Test {
protected:
    QTemporaryDir folder;
    const Date at = Date(800'000'000);
    // Reads at through this, so the clock must not outlive the fixture. The fixed answer lets
    // createdAt be compared exactly.
    const Clock clock = [this] { return at; };

    QString write(const QString& name, const Parts& parts) {
        const QString path = folder.filePath(name);
        writeZip(path, parts);
        return path;
    }

    ImportError failure(const QString& path) {
        try {
            DOCXImporter::document(path, clock);
        } catch (const ImportError& error) {
            return error;
        }
        // Reached when the import succeeds. The throw sits outside the try block, so it leaves
        // this helper and fails the calling test.
        throw std::runtime_error("no error");
    }
};

TEST_F(DocxImporterTests, ImportsAFileAsADocument) {
    const QString path =
        write("Field notes.docx", package(para("Kites nest in tall trees near open country.") +
                                          para("Second paragraph.")));
    const Document document = DOCXImporter::document(path, clock);
    EXPECT_EQ(document.title, "Field notes"); // no opening heading: the file name
    EXPECT_EQ(document.createdAt, at);
    EXPECT_EQ(document.source.kind, Source::Kind::file);
    EXPECT_EQ(document.source.url, QUrl::fromLocalFile(path));
    ASSERT_EQ(document.blocks.size(), 2u);
    EXPECT_EQ(document.blocks[0].id, "b1");
    EXPECT_EQ(document.blocks[1].text(), "Second paragraph.");
}

TEST_F(DocxImporterTests, OpeningHeadingTitlesTheDocument) {
    const QString path = write(
        "file.docx", package(para("Kites", "<w:outlineLvl w:val=\"0\"/>") + para("About kites.")));
    EXPECT_EQ(DOCXImporter::document(path, clock).title, "Kites");
}

TEST_F(DocxImporterTests, FailuresCarryTheirSentences) {
    const QString valid = write("valid.docx", package(para("Hello there.")));
    const QByteArray bytes = readFile(valid);
    const std::string big(ZipContainer::partSizeCap + 1, ' ');
    struct Case {
        const char* name;
        QString path;
        const char* sentence;
    };
    auto raw = [&](const QString& name, const QByteArray& data) {
        const QString path = folder.filePath(name);
        writeFile(path, data);
        return path;
    };
    // The files are written while this list is built, so they exist before the loop runs. A ZIP
    // keeps its directory at the end, so cutting to two thirds loses it: 900 bytes would leave
    // 600. The only text in blank.docx is set in Consolas, which does not count as readable.
    // bad.docx has no relationships, yet its error names word/document.xml, so that path is tried
    // without them.
    const std::vector<Case> cases{
        {"not a ZIP", raw("notes.docx", "Plain words, not a package."), "Couldn't read notes.docx"},
        // A password-protected file is a compound file, not a ZIP archive.
        {"password-protected",
         raw("locked.docx",
             QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(4096, '\0')),
         "Couldn't read locked.docx"},
        {"truncated", raw("cut.docx", bytes.left(bytes.size() * 2 / 3)), "Couldn't read cut.docx"},
        {"missing", folder.filePath("gone.docx"), "Couldn't read gone.docx"},
        {"no main part", write("empty.docx", {{"_rels/.rels", packageRels()}}),
         "Couldn't read empty.docx"},
        {"styles past the cap",
         write("huge.docx", package(para("Small body."), {{"word/styles.xml", big}})),
         "Too large to open"},
        {"nothing readable",
         write("blank.docx",
               package("<w:p/>" + para("x = 1", "", R"(<w:rFonts w:ascii="Consolas"/>)"))),
         "No readable text"},
        {"invalid XML", write("bad.docx", {{"word/document.xml", "<w:document><w:body>"}}),
         "Couldn't read word/document.xml"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(failure(c.path).what(), c.sentence) << c.name;
}

} // namespace
} // namespace lumera
