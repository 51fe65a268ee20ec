/*
 * Drives Importer from a file or from captured text to a finished Document or an ImportError.
 * Files are written into a temporary folder or taken from the fixtures, and a fixed clock makes
 * the time stamps comparable. failure() turns a refused import into a value, so refusals can be
 * compared like any other result; the tests of successful imports look at title, source, record
 * and blocks. The last two tests skip the file and hand over text or HTML with a Source that must
 * come back unchanged.
 */
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Platform/FileName.h"
#include "support/BytesNames.h"
#include "support/PlantedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <memory>

using namespace lumera;

namespace {

// Gives the same instant at each call, so the times in a document can be compared for equality.
Clock fixedClock() {
    return [] { return Date{5000.0}; };
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // EXPECT is used because ASSERT can only stand in a function that returns void. The QFile
    // closes when the function returns, so the bytes are written out before a caller imports the
    // path.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Gives the ImportError of an import, or nothing if it succeeds; any other exception passes
// through and fails the test. The false keeps recognition off, which the check of the scanned PDF
// relies on.
std::optional<ImportError> failure(const QString& path) {
    try {
        Importer::document(path, false, fixedClock());
    } catch (const ImportError& error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(ImportPipelineTests, RefusedFiles) {
    QTemporaryDir dir;
    QFile binary(QStringLiteral(LUMERA_FIXTURES_DIR "/import/binary.md"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        ImportError error;
    };
    // The extension is reported in lower case, "RTF" as "rtf", while unreadable names the file as
    // it is written, without its folder. A fence or a table alone is content, but not text to be
    // read, so such a file counts as empty just like one of zero bytes.
    const std::vector<Case> cases{
        {"other extension", "a.RTF", "text", ImportError::unsupported("rtf")},
        {"empty file", "empty.md", "", ImportError::empty()},
        {"only a fence", "code.txt", "```\nx = 1\n```\n", ImportError::empty()},
        {"only a table", "t.markdown", "| a | b |\n|---|---|\n| 1 | 2 |\n", ImportError::empty()},
        {"binary under a text name", "binary.md", binary.readAll(),
         ImportError::unreadable("binary.md")},
        {"a PDF the reader cannot open", "paper.PDF", "%PDF-1.4\n",
         ImportError::unreadable("paper.PDF")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(write(dir, c.file, c.bytes)), c.error) << c.name;
    EXPECT_EQ(failure(dir.filePath("missing.md")), ImportError::unreadable("missing.md"));
}

TEST(ImportPipelineTests, PDFFiles) {
    const QString pdf = QStringLiteral(LUMERA_FIXTURES_DIR "/pdf/");
    // A title of the PDF's own wins over the first heading: the document is called "Shore Notes"
    // although its text opens with "Coastal Wetlands".
    const Document columns = Importer::document(pdf + "two-columns.pdf", false, fixedClock());
    EXPECT_EQ(columns.title, "Shore Notes");
    EXPECT_EQ(columns.source.kind, Source::Kind::file);
    ASSERT_TRUE(columns.source.record);
    // The head beside the page number at the top of the only page goes with it; the title
    // heading opens the text.
    ASSERT_GE(columns.blocks.size(), 2u);
    EXPECT_EQ(columns.blocks[0].kind, Block::Kind::heading(1));
    EXPECT_EQ(columns.blocks[0].text(), "Coastal Wetlands");

    // Without a title of its own a PDF is named after its file.
    const Document report = Importer::document(pdf + "scanned.pdf", true, fixedClock());
    EXPECT_EQ(report.title, "scanned");
    EXPECT_TRUE(report.blocks.front().text().startsWith("The lighthouse keeper"));

    EXPECT_EQ(failure(pdf + "locked.pdf"), ImportError::protected_());
    EXPECT_EQ(ImportError::sentence(ImportError::Case::protected_, {}), "Can't open password-protected files");
    EXPECT_EQ(ImportError::sentence(ImportError::Case::tooLong, {}), "Took too long");
    // Recognition off: a scan has no readable text.
    EXPECT_EQ(failure(pdf + "scanned.pdf"), ImportError::empty());
}

// Names that stand for no document, under each reader's extension: a pipe nobody writes, on
// which every reader would wait for ever, and links to devices that a reader would take in
// until memory ran out. Each is refused at once, and the next ordinary file still reads.
TEST(ImportPipelineTests, PipesAndDevicesAreRefusedAtOnce) {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<test::PlantedPipe>> pipes;
    QStringList names;
    for (const char* name : {"pipe.md", "pipe", "pipe.pdf", "pipe.docx"}) {
        pipes.push_back(std::make_unique<test::PlantedPipe>(dir.filePath(name)));
        ASSERT_TRUE(pipes.back()->made());
        names << name;
    }
    const std::pair<const char*, const char*> devices[] = {
        {"zero.md", "/dev/zero"}, {"zero.pdf", "/dev/zero"}, {"random.txt", "/dev/urandom"}};
    for (const auto& [name, device] : devices) {
        ASSERT_TRUE(test::linkToDevice(dir.filePath(name), device));
        names << name;
    }
    for (const QString& name : names) {
        // The import runs on a thread of its own, so the test can give up waiting for it. The path
        // is copied into the lambda and does not depend on the loop's variables.
        auto ending = std::async(std::launch::async,
                                 [path = dir.filePath(name)] { return failure(path); });
        const bool ended = test::endsInTime(ending);
        // The outcome is noted before the pipes are released, and they are released in either
        // case. A future from std::async waits for its thread when it is destroyed, so a reader
        // held by a pipe would otherwise hang the test instead of failing it.
        for (const auto& pipe : pipes)
            pipe->release();
        EXPECT_TRUE(ended) << name.toStdString();
        // get() would wait for an import that is still running, so it is called only after one
        // that ended in time.
        if (ended) {
            EXPECT_EQ(ending.get(), ImportError::unreadable(name)) << name.toStdString();
        }
    }
    EXPECT_EQ(Importer::document(write(dir, "after.md", "# After\n\nText."), false, fixedClock()).title,
              "After");
}

TEST(ImportPipelineTests, SizeLimitIsInclusive) {
    QTemporaryDir dir;
    const QByteArray line = "word word word word word word word word word word word word word\n";
    // Fills the text with whole lines first and then with as many x as are missing, since the
    // division rounds down and leaves less than one line. The file is then exactly textFileLimit
    // bytes long, and one byte more makes it too large. At the limit only checkSize is called, so
    // that file is not imported.
    QByteArray bytes = line.repeated(Importer::textFileLimit / line.size());
    bytes.append(QByteArray(Importer::textFileLimit - bytes.size(), 'x'));
    const QString path = write(dir, "big.txt", bytes);
    EXPECT_NO_THROW(Importer::checkSize(path, Importer::textFileLimit));
    bytes.append('x');
    EXPECT_EQ(failure(write(dir, "bigger.txt", bytes)), ImportError::tooLarge());
}

TEST(ImportPipelineTests, TextFilesTitledAndStamped) {
    QTemporaryDir dir;
    const QByteArray prose = "First words of the text.\nSecond line.";
    const QString path = write(dir, "My notes.md", prose);
    const Document document = Importer::document(path, false, fixedClock());
    EXPECT_EQ(document.title, "My notes");
    EXPECT_EQ(document.source.kind, Source::Kind::file);
    EXPECT_EQ(document.source.url, QUrl::fromLocalFile(path));
    EXPECT_EQ(document.createdAt, Date{5000.0});
    ASSERT_TRUE(document.source.record);
    // Size and hash describe the bytes as they lie in the file, not the decoded text; the hash is
    // SHA-256 in lower-case hex digits.
    EXPECT_EQ(document.source.record->size, prose.size());
    EXPECT_EQ(
        document.source.record->hash,
        QString::fromLatin1(QCryptographicHash::hash(prose, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(document.source.record->at, Date{5000.0});
    EXPECT_EQ(document.blocks.size(), 2u); // no blank line: a paragraph per line

    // A name without an extension is accepted and its # line still makes a heading. The heading,
    // without its trailing spaces, goes before the file name as the title.
    const Document headed =
        Importer::document(write(dir, "notes", "# Heading  \n\nText"), false, fixedClock());
    EXPECT_EQ(headed.title, "Heading");
}

// Linux file names are bytes: one that is not UTF-8 is opened by its bytes, and its name shows
// what decodes.
TEST(ImportPipelineTests, FilesWhoseNamesAreNotUtf8) {
    QTemporaryDir dir;
    test::BytesNames names;
    // In UTF-8 the byte E9 opens a sequence of three bytes, and a full stop cannot continue it, so
    // the byte decodes to U+FFFD. The full stop also ends the hex escape in the literal, which
    // would take in any hex digits that followed.
    const QString path = names.file(dir.path(), "name-\xe9.md", "Some text.");
    const Document document = Importer::document(path, false, fixedClock());
    EXPECT_EQ(document.title, QString::fromUtf8("name-\uFFFD"));
    ASSERT_TRUE(document.source.url);
    // The address has to lead back to the same bytes, both directly and after a trip through its
    // encoded text. Had the name been stored with U+FFFD, the byte would be lost and the path
    // would no longer find the file.
    EXPECT_EQ(FileName::path(*document.source.url), path);
    // As the library keeps it.
    EXPECT_EQ(FileName::path(QUrl(document.source.url->toString(QUrl::FullyEncoded))), path);
    ASSERT_TRUE(document.source.record);
    EXPECT_EQ(document.source.record->size, 10);

    QFile binary(QStringLiteral(LUMERA_FIXTURES_DIR "/import/binary.md"));
    ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
    const std::optional<ImportError> refused = failure(names.file(dir.path(), "binary-\xe9.md", binary.readAll()));
    ASSERT_TRUE(refused);
    // The message shows the name in its decoded form, so it is valid UTF-8 even though the name on
    // disk is not.
    EXPECT_EQ(QString::fromUtf8(refused->what()), QString::fromUtf8("Couldn't read binary-\uFFFD.md"));
    // Each reader opens the file by its bytes; one without a title of its own is titled by
    // the name.
    for (const char* fixture : {"pdf/typeset/groff-report.pdf", "import/office/notes.docx"}) {
        QFile given(QStringLiteral(LUMERA_FIXTURES_DIR "/") + fixture);
        ASSERT_TRUE(given.open(QIODevice::ReadOnly));
        const QString suffix = QFileInfo(QString::fromLatin1(fixture)).suffix();
        const QString copy = names.file(dir.path(), "copy-\xe9." + suffix.toUtf8(), given.readAll());
        const Document read = Importer::document(copy, false, fixedClock());
        EXPECT_FALSE(read.blocks.empty()) << fixture;
        ASSERT_TRUE(read.source.url) << fixture;
        EXPECT_EQ(FileName::path(*read.source.url), copy) << fixture;
        if (suffix == u"pdf") {
            EXPECT_EQ(read.title, QString::fromUtf8("copy-\uFFFD"));
        }
    }
}

// Nearly every file ends with a line break; that does not make its lines one paragraph.
TEST(ImportPipelineTests, LinesOfAFileEndingInALineBreakAreParagraphs) {
    QTemporaryDir dir;
    const Document document =
        Importer::document(write(dir, "lines.txt", "one\ntwo\nthree\n"), false, fixedClock());
    // One paragraph per line: the last line break adds no fourth, empty one.
    ASSERT_EQ(document.blocks.size(), 3u);
    EXPECT_EQ(document.blocks[2].text(), "three");
}

// A source found from one working folder must be found from any other.
TEST(ImportPipelineTests, RelativePathsGiveAbsoluteSources) {
    QTemporaryDir dir;
    write(dir, "note.md", "Some text.");
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Document document;
    // The working folder belongs to the whole process and has to be set back before an ASSERT can
    // leave the test. EXPECT_NO_THROW makes sure that the next line is reached even if the import
    // throws; otherwise later tests would start in a folder that is deleted with dir.
    EXPECT_NO_THROW(document = Importer::document("./sub/../note.md", false, fixedClock()));
    QDir::setCurrent(before);
    ASSERT_TRUE(document.source.url);
    // The dots are resolved too, so "./sub/../note.md" gives the plain path of note.md in the
    // temporary folder.
    EXPECT_EQ(*document.source.url, QUrl::fromLocalFile(QDir(dir.path()).filePath("note.md")));
    ASSERT_TRUE(document.source.record);
}

TEST(ImportPipelineTests, LoadDocumentRunsOnItsOwnThread) {
    QTemporaryDir dir;
    // Deep nesting that needs more than a small stack to walk.
    const QString path = write(dir, "deep.md", QByteArray("> ").repeated(32) + "deep text\n");
    QFuture<Document> loading = Importer::loadDocument(path, fixedClock());
    loading.waitForFinished();
    EXPECT_EQ(loading.result().blocks.front().text(), "deep text");

    // An error on the loading thread does not get lost: the future carries it over, and
    // waitForFinished throws it here as an ImportError.
    QFuture<Document> failing = Importer::loadDocument(dir.filePath("x.rtf"), fixedClock());
    EXPECT_THROW(failing.waitForFinished(), ImportError);
}

TEST(ImportPipelineTests, CapturedText) {
    Source source;
    source.kind = Source::Kind::selection;
    source.app = "Editor";
    // With neither a given title nor a heading, the title is made from the opening words, here the
    // first eight of eleven, and an ellipsis marks the cut. Text of nothing but spaces has no
    // words to import and throws.
    const Document document =
        Importer::document(QStringLiteral("One two three four five six seven eight nine ten. More"),
                           source, std::nullopt, fixedClock());
    EXPECT_EQ(document.title, QStringLiteral("One two three four five six seven eight\u2026"));
    EXPECT_EQ(document.source, source);
    EXPECT_THROW(Importer::document(QStringLiteral("   "), source, std::nullopt, fixedClock()),
                 ImportError);
}

TEST(ImportPipelineTests, CapturedHtmlOrItsPlainText) {
    auto words = [](const QString& word, int count) { return QStringList(count, word).join(u' '); };
    // Each of the three HTML texts holds 100 words, this one as 1 in the heading and 99 in the
    // paragraph, so the counts of plain words below can be read as shares.
    const QString html = "<h2>" + words("h", 1) + "</h2><p>" + words("h", 99) + "</p>";
    const QString paragraphsOnly = "<p>" + words("h", 100) + "</p>";
    const QString withList = "<ul><li>" + words("h", 100) + "</li></ul>";
    struct Case {
        const char* name;
        QString html;
        std::optional<QString> plainText;
        QString firstWord; // "h" when the HTML stands, "p" when the plain text is taken
    };
    // The HTML gives way when it holds too small a part of the words: 100 against 200 is too
    // little, 100 against 160 is enough. At equal counts the structure decides, and a Markdown
    // heading in the plain text beats bare paragraphs but not a list. A picture and a code block
    // are nothing readable, so one plain word wins over them. A null plain text is treated like
    // none.
    const std::vector<Case> cases{
        {"plain text has far more words", html, words("p", 200), "p"},
        {"HTML keeps enough of the words", html, words("p", 160), "h"},
        {"no plain text", html, std::nullopt, "h"},
        {"empty plain text", html, QString(), "h"},
        {"Markdown plain text beats bare paragraphs", paragraphsOnly, "# p\n\n" + words("p", 99),
         "p"},
        {"Markdown plain text does not beat a list", withList, "# p\n\n" + words("p", 99), "h"},
        {"nothing readable in the HTML", "<p><img alt=\"h\"></p><pre>h</pre>", words("p", 1), "p"},
    };
    Source source;
    source.kind = Source::Kind::selection;
    source.app = "Browser";
    for (const Case& c : cases) {
        const Document document =
            Importer::document(c.html, c.plainText, source, std::nullopt, fixedClock());
        ASSERT_FALSE(document.blocks.empty()) << c.name;
        EXPECT_EQ(document.blocks.front().text().left(1), c.firstWord) << c.name;
        EXPECT_EQ(document.source, source) << c.name;
    }
    // A given title goes before the heading, which stays in the text as the first block.
    const Document titled =
        Importer::document(html, std::nullopt, source, QStringLiteral("Given"), fixedClock());
    EXPECT_EQ(titled.title, "Given");
    EXPECT_EQ(titled.blocks.front().kind, Block::Kind::heading(2));
    // Neither the script nor the picture's alt counts as text, and there is no plain text to fall
    // back on, so the import has to throw.
    EXPECT_THROW(Importer::document(QStringLiteral("<script>x</script><img alt=a>"), std::nullopt,
                                    source, std::nullopt, fixedClock()),
                 ImportError);
}
