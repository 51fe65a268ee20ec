/*
 * Tests reading of zipped Office packages at two levels. The fixture tests write real archives to
 * a temporary folder, often alter their raw bytes, then open them with ZipContainer and request
 * parts through data(). The package tests work on XML instead: name matching, text extraction, and
 * parsing parts served by an in-memory container. Three outcomes are kept apart throughout: a part
 * that isn't there gives an empty result, a part that can't be read or is too large throws
 * ImportError, and a file that isn't a readable archive fails in open().
 */
#include "Import/DocxTestSupport.h"
#include "Import/ImportError.h"
#include "Import/OfficeContainer.h"
#include "Import/OfficePackage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumera {
namespace {

using test::Parts;

// GoogleTest builds a new fixture for each test, so tests can reuse file names without meeting
// each other's archives. QTemporaryDir deletes the folder when the fixture is destroyed.
class OfficeContainerTests : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // Each call overwrites the same package.docx, so a test that needs two archives at once must
    // write its own files. Failure is thrown because GoogleTest's ASSERT macros can't be used in a
    // function that returns a value.
    ZipContainer zipOf(const Parts& parts, bool store = false) {
        const QString path = folder.filePath("package.docx");
        test::writeZip(path, parts, store);
        auto container = ZipContainer::open(path);
        if (!container) throw std::runtime_error("not opened");
        return *container;
    }

    // Keeps a part that isn't found (nullopt) distinct from one that exists but is empty ("").
    static std::optional<std::string> text(const Container& container, const QString& path) {
        const auto bytes = container.data(path);
        if (!bytes) return std::nullopt;
        return bytes->toStdString();
    }
};

TEST_F(OfficeContainerTests, FindsPartsByExactPathThenCaseInsensitively) {
    // Entries that differ only in case: each exact path gets its own entry; a request matching
    // neither exactly gets the later one.
    const ZipContainer container = zipOf({{"Word/Document.xml", "capitals"},
                                          {"word/DOCUMENT.xml", "later"},
                                          {"word/styles.xml", "styles"},
                                          {"media/", ""}});
    struct Case {
        QString path;
        std::optional<std::string> expected;
    };
    // "word/document.xml" matches neither spelling exactly, so the later entry wins. The entry
    // "media/" is a directory by ZIP convention and isn't served as a part, with or without its
    // slash.
    const std::vector<Case> cases{
        {"Word/Document.xml", "capitals"},
        {"word/DOCUMENT.xml", "later"},
        {"word/document.xml", "later"},
        {"WORD/STYLES.XML", "styles"},
        {"media/", std::nullopt},
        {"media", std::nullopt},
        {"word/numbering.xml", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(container, c.path), c.expected) << c.path.toStdString();
}

TEST_F(OfficeContainerTests, ServesTheLaterOfTwoEntriesWithOnePath) {
    // libzip refuses a second entry of one name, so the second is renamed in the file.
    const QString path = folder.filePath("twice.docx");
    test::writeZip(path, {{"word/document.xml", "first"}, {"word/documenX.xml", "second"}}, true);
    QByteArray bytes = test::readFile(path);
    // Both names have the same length, so sizes and offsets in the archive stay valid. The
    // replacement reaches the local header and the central directory alike, leaving the two
    // entries with one name.
    bytes.replace("word/documenX.xml", "word/document.xml");
    test::writeFile(path, bytes);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    EXPECT_EQ(text(*container, "word/document.xml"), "second");
}

TEST_F(OfficeContainerTests, SymbolicLinksAreNeverFound) {
    const QString path = folder.filePath("links.docx");
    test::writeZip(path, {{"word/document.xml", "/etc/passwd"}, {"word/styles.xml", "s"}});
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), 0, &error);
    ASSERT_TRUE(archive);
    // For Unix entries the file mode lives in the upper 16 bits of the external attributes, hence
    // the shift. Index 0 is word/document.xml, the first part written; the stylesheet stays a
    // regular file and serves as the control.
    zip_file_set_external_attributes(archive, 0, 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    // libzip writes the change to disk on closing, so the container has to be opened after this.
    ASSERT_EQ(zip_close(archive), 0);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    EXPECT_EQ(text(*container, "word/document.xml"), std::nullopt);
    EXPECT_EQ(text(*container, "word/styles.xml"), "s");
}

TEST_F(OfficeContainerTests, CapsPartsByDeclaredAndByExtractedSize) {
    const std::string atCap(ZipContainer::partSizeCap, 'a');
    const std::string overCap(ZipContainer::partSizeCap + 1, 'a');
    // The two parts differ by one byte around the cap: a part of exactly partSizeCap is served,
    // one byte more is refused.
    const ZipContainer container = zipOf({{"word/at.xml", atCap}, {"word/over.xml", overCap}});
    EXPECT_EQ(container.data("word/at.xml")->size(), qsizetype(ZipContainer::partSizeCap));
    EXPECT_THROW(
        {
            try {
                container.data("word/over.xml");
            } catch (const ImportError& error) {
                EXPECT_EQ(error, ImportError::tooLarge());
                EXPECT_STREQ(error.what(), "Too large to open");
                // Rethrown so that the surrounding EXPECT_THROW sees the exception; the inner
                // catch is there to inspect its value and message.
                throw;
            }
        },
        ImportError);
    // The container still serves other parts after a failure.
    EXPECT_TRUE(container.data("word/at.xml"));
}

// A ZIP bomb whose size fields lie: the declared size says 10 bytes, the data inflates to more
// than the cap. Extraction stops at the cap rather than trusting the header.
TEST_F(OfficeContainerTests, StopsExtractingWhenTheBytesPassTheCapWhateverTheHeaderSays) {
    const QString path = folder.filePath("bomb.docx");
    const std::string bomb(ZipContainer::partSizeCap + 1, 'z');
    test::writeZip(path, {{"word/document.xml", bomb}});
    QByteArray bytes = test::readFile(path);
    // Patch the uncompressed size in the local header (offset 22) and the central directory
    // entry (offset 24 from its signature).
    const auto patch = [&](qsizetype at) {
        // The value 10 as a four-byte little-endian number, the byte order ZIP uses. Replacing
        // four bytes with four keeps all later offsets in place.
        const char tiny[4] = {10, 0, 0, 0};
        bytes.replace(at, 4, tiny, 4);
    };
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    patch(22);
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    // Both copies of the size are patched so that the headers agree with each other and differ
    // just from the data. The archive still opens; the error comes when the part is extracted.
    patch(central + 24);
    test::writeFile(path, bytes);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    try {
        container->data("word/document.xml");
        FAIL() << "expected an error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error, ImportError::tooLarge());
    }
}

TEST_F(OfficeContainerTests, CorruptDataNamesThePartAsAsked) {
    const QString path = folder.filePath("corrupt.docx");
    std::string body;
    for (int i = 0; i < 4000; ++i)
        body += "<w:p><w:r><w:t>line " + std::to_string(i) + "</w:t></w:r></w:p>";
    test::writeZip(path, {{"word/document.xml", body}});
    QByteArray bytes = test::readFile(path);
    // Overwrite the middle of the deflated data with bytes that are no valid deflate stream.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    // A local header is 30 bytes and this name 17, so position 60 lies past both. Leaving the
    // headers and the central directory alone lets open() succeed, so the damage shows up in
    // data().
    for (qsizetype i = 60; i < central - 40; ++i)
        bytes[i] = char(0xFF);
    test::writeFile(path, bytes);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    try {
        // Asked for in a different case from the stored entry, to show that the error carries the
        // caller's spelling and not the archive's.
        container->data("WORD/document.xml");
        FAIL() << "expected an error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error, ImportError::unreadable("WORD/document.xml"));
        EXPECT_STREQ(error.what(), "Couldn't read WORD/document.xml");
    }
}

// The compressed size cut in half in both headers: the deflate stream ends before its last
// block, which is refused rather than returned short.
TEST_F(OfficeContainerTests, DeflatedDataCutShortIsRefused) {
    const QString path = folder.filePath("cut.docx");
    std::string body;
    for (int i = 0; i < 4000; ++i)
        body += "<w:p><w:r><w:t>line " + std::to_string(i) + "</w:t></w:r></w:p>";
    test::writeZip(path, {{"word/document.xml", body}});
    QByteArray bytes = test::readFile(path);
    const auto halve = [&](qsizetype at) {
        std::uint32_t size = 0;
        // The field may lie at an address that isn't aligned for a 32-bit read, so it is copied
        // out instead of being read through a cast pointer.
        std::memcpy(&size, bytes.constData() + at, 4);
        size /= 2;
        bytes.replace(at, 4, reinterpret_cast<const char*>(&size), 4);
    };
    ASSERT_TRUE(bytes.startsWith("PK\x03\x04"));
    // The compressed size is at offset 18 of the local header and offset 20 of the central
    // directory entry. The data itself is untouched; the reader is told to stop halfway through
    // it.
    halve(18);
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    ASSERT_GT(central, 0);
    halve(central + 20);
    test::writeFile(path, bytes);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    try {
        container->data("word/document.xml");
        FAIL() << "expected an error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error, ImportError::unreadable("word/document.xml"));
    }
}

TEST_F(OfficeContainerTests, StoredBytesDamagedInsideAnIntactArchiveAreReturned) {
    // No checksum is verified: the XML parser decides what survives.
    const QString path = folder.filePath("crc.docx");
    // Stored without compression, so "hello" appears literally in the file and can be found and
    // changed there. One letter is swapped for another, which leaves the sizes right and the
    // recorded checksum wrong.
    test::writeZip(path, {{"word/document.xml", "<a>hello</a>"}}, true);
    QByteArray bytes = test::readFile(path);
    const qsizetype at = bytes.indexOf("hello");
    bytes[at] = 'j';
    test::writeFile(path, bytes);
    const auto container = ZipContainer::open(path);
    ASSERT_TRUE(container);
    EXPECT_EQ(text(*container, "word/document.xml"), "<a>jello</a>");
}

TEST_F(OfficeContainerTests, OpensOnlyReadableArchives) {
    const QString valid = folder.filePath("valid.docx");
    test::writeZip(valid, test::package(test::para("Hello")));
    const QByteArray bytes = test::readFile(valid);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The end-of-central-directory record that a reader looks for first takes 22 bytes when it has
    // no comment, so dropping the last 30 removes it and the tail of the directory. Halving the
    // file loses it too.
    const std::vector<Case> cases{
        {"plain text", "This is not a package at all."},
        {"empty", ""},
        {"truncated", bytes.left(bytes.size() / 2)},
        {"central directory cut off", bytes.left(bytes.size() - 30)},
    };
    for (const Case& c : cases) {
        const QString path = folder.filePath("bad.docx");
        test::writeFile(path, c.bytes);
        EXPECT_FALSE(ZipContainer::open(path)) << c.name;
    }
    EXPECT_FALSE(ZipContainer::open(folder.filePath("missing.docx")));
    // The control: the same bytes uncut do open, so the refusals above come from the damage.
    EXPECT_TRUE(ZipContainer::open(valid));
}

TEST(OfficePackageTests, LocalNamesDropPrefixesAndCase) {
    pugi::xml_document document;
    // pugixml doesn't check names against the namespace rules, so oddities such as "a:b:c" and
    // "x:" load and reach localName().
    ASSERT_TRUE(document.load_string("<w:pPr><BODY/><a:b:c/><x:/><w:body/></w:pPr>"));
    const pugi::xml_node root = document.document_element();
    std::vector<QString> names{OfficePackage::localName(root)};
    for (pugi::xml_node node : root.children())
        names.push_back(OfficePackage::localName(node));
    EXPECT_EQ(names, (std::vector<QString>{"ppr", "body", "c", "x", "body"}));
    EXPECT_TRUE(OfficePackage::isNamed(root, "ppr"));
    struct Row {
        const char* tag;
        const char* name;
        bool named;
    };
    // The name is the last non-empty piece between colons, compared without regard to case:
    // "a:x::" gives "x", and "a:b:c" is named "c" but not "b". The match covers the whole name, so
    // "rPr" is neither "r" nor "pr", and "wp" without a colon isn't "p".
    const Row rows[] = {
        {"w:p", "p", true},     {"p", "p", true},    {"W:P", "p", true},    {"wp", "p", false},
        {"w:rPr", "pr", false}, {"rPr", "r", false}, {"w:r", "rpr", false}, {"a:b:c", "c", true},
        {"a:b:c", "b", false},  {"x:", "x", true},   {"a:x::", "x", true},  {"x:", "y", false},
    };
    for (const Row& row : rows) {
        pugi::xml_document one;
        ASSERT_TRUE(one.load_string(("<" + std::string(row.tag) + "/>").c_str())) << row.tag;
        EXPECT_EQ(OfficePackage::isNamed(one.document_element(), row.name), row.named)
            << row.tag << " " << row.name;
    }
    // With no non-empty piece at all the input comes back unchanged, so a name never becomes empty
    // here.
    EXPECT_EQ(OfficePackage::localPart(":"), ":");
    EXPECT_EQ(OfficePackage::localPart("a::"), "a");
}

TEST(OfficePackageTests, ElementTextIsCollapsedAndEmptyForBlanks) {
    pugi::xml_document document;
    // pugixml drops text made up of whitespace alone by default. parse_ws_pcdata keeps it, so the
    // blank element really has text to collapse.
    ASSERT_TRUE(document.load_string("<r><t>  a \n b</t><t>c </t><blank> \n  </blank></r>",
                                     pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node root = document.document_element();
    // The pieces are joined before collapsing: "  a \n b" and "c " form "  a \n bc ", which
    // becomes "a bc". No space is added between the two elements.
    EXPECT_EQ(OfficePackage::text(root), "a bc");
    EXPECT_EQ(OfficePackage::text(root.child("blank")), "");
}

TEST(OfficePackageTests, ParsesPartsAndTreatsAbsentOrUndecodablePartsAsNothing) {
    // The UTF-16 part contains zero bytes, so its length of 10 is given explicitly: a two-byte
    // order mark and four characters of two bytes each. Without it the string would end at the
    // first zero.
    const auto container = test::memory({
        {"word/document.xml",
         "<w:document><w:body><w:t xml:space=\"preserve\"> </w:t></w:body></w:document>"},
        {"word/utf16.xml", std::string("\xFF\xFE<\0a\0/\0>\0", 10)},
        {"word/broken.xml", "<w:document><w:body></w:document>"},
        {"word/empty.xml", ""},
        {"word/bom.xml", "\xEF\xBB\xBF<a>b</a>"},
        {"word/entities.xml",
         "<!DOCTYPE a [<!ENTITY x \"boom\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>"},
    });
    const XmlPart main = OfficePackage::xml(container, "word/document.xml");
    ASSERT_TRUE(main);
    // A space standing alone in a text element is kept.
    EXPECT_EQ(OfficePackage::textAsWritten(main->document_element()), " ");
    const XmlPart utf16 = OfficePackage::xml(container, "word/utf16.xml");
    ASSERT_TRUE(utf16);
    EXPECT_STREQ(utf16->document_element().name(), "a");
    // No such part was put in the container, which gives a null XmlPart and no exception.
    EXPECT_FALSE(OfficePackage::xml(container, "word/styles.xml"));
    const XmlPart bom = OfficePackage::xml(container, "word/bom.xml");
    ASSERT_TRUE(bom);
    EXPECT_EQ(OfficePackage::text(bom->document_element()), "b");
    // Declared entities are never expanded.
    const XmlPart entities = OfficePackage::xml(container, "word/entities.xml");
    ASSERT_TRUE(entities);
    EXPECT_EQ(OfficePackage::text(entities->document_element()), "&y;");
    const XmlPart empty = OfficePackage::xml(container, "word/empty.xml");
    // An empty part still yields a document, just one without a root element, so callers have to
    // check document_element() as well as the pointer.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->document_element());
    try {
        // Mismatched tags are an error naming the part, unlike the absent and the empty part
        // above.
        OfficePackage::xml(container, "word/broken.xml");
        FAIL() << "expected an error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error, ImportError::unreadable("word/broken.xml"));
    }
}

} // namespace
} // namespace lumera
