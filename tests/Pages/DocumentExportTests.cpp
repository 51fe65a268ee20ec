/*
 * Fixes, with literal examples, how a document becomes an export: its title gives a file name,
 * each block gives a text, and long text is cut into pieces of at most 800 characters. The cases
 * call static functions and build their own blocks, so they share no state and can run in any
 * order.
 */
#include "Pages/DocumentExport.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(DocumentExportTests, SlugsOfTitles) {
    struct Case {
        QString title;
        QString slug;
    };
    // A title with nothing usable falls back to "document", as "---" shows. The last case becomes
    // 59 letters, a hyphen and "tail"; the cut at 60 keeps the hyphen, which is then trimmed away.
    const std::vector<Case> cases{
        {QString::fromUtf8("Caf\xC3\xA9 Society"), "cafe-society"},
        {"R&D: Plans", "r-d-plans"},
        {"---", "document"},
        {"2024 Report", "2024-report"},
        {"  Hello, World!  ", "hello-world"},
        {QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97"), "document"}, // Han only
        {QString(100, u'a'), QString(60, u'a')},
        // Cut right after a hyphen, then trimmed: 59 characters.
        {QString(59, u'b') + " tail", QString(59, u'b')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentExport::slug(c.title), c.slug) << c.title.toStdString();
}

TEST(DocumentExportTests, NamesAreDistinctInListOrder) {
    const auto titled = [](const char* title) {
        return CitableDocument(QUuid::createUuid(), title, std::nullopt, {});
    };
    // The second "Notes" takes notes-2, which is also the slug of the third title. That name is
    // already used, so the third gets a further suffix and becomes notes-2-2.
    EXPECT_EQ(DocumentExport::names({titled("Notes"), titled("Notes"), titled("Notes 2")}),
              (QStringList{"notes.txt", "notes-2.txt", "notes-2-2.txt"}));
    EXPECT_TRUE(DocumentExport::names({}).isEmpty());
}

TEST(DocumentExportTests, TextOfBlocksByKind) {
    Block table;
    table.kind = Block::Kind::table({{"Name", "Size"}, {"a", "1"}, {"", "2"}});
    EXPECT_EQ(DocumentExport::text(table), "Name | Size\na | 1\n | 2");
    Block image;
    image.kind = Block::Kind::image("A kite in flight");
    // The image has runs as well as a description, to show that only the description is exported.
    image.runs = {lumera::Run{"caption text"}};
    EXPECT_EQ(DocumentExport::text(image), "A kite in flight");
    Block separator;
    separator.kind = Block::Kind::separator();
    EXPECT_EQ(DocumentExport::text(separator), "");
    Block code;
    code.kind = Block::Kind::code();
    code.runs = {lumera::Run{"let x"}, lumera::Run{" = 1"}};
    EXPECT_EQ(DocumentExport::text(code), "let x = 1");
}

TEST(DocumentExportTests, WrapsLongLinesAtWhiteSpace) {
    EXPECT_EQ(DocumentExport::wrapped(""), QStringList{""});
    const QString exact(800, u'x');
    EXPECT_EQ(DocumentExport::wrapped(exact), QStringList{exact});
    // Without white space to break at, the cut falls hard after 800 characters and loses none of
    // them.
    EXPECT_EQ(DocumentExport::wrapped(QString(801, u'x')), (QStringList{exact, "x"}));
    // 800 letters then 50 spaces: no empty second piece.
    EXPECT_EQ(DocumentExport::wrapped(exact + QString(50, u' ')), QStringList{exact});

    // The text is 1,000 characters long. Word 80 ends at character 799 and its space is number
    // 800, so the break falls there and word 81, ending in 0, opens the second piece.
    QString words; // words of nine letters, each followed by a space: 100 of them
    for (int i = 0; i < 100; ++i)
        words += QStringLiteral("abcdefgh%1 ").arg(i % 10);
    const QStringList pieces = DocumentExport::wrapped(words);
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), 799); // 80 words, the space at 800 dropped
    EXPECT_TRUE(pieces[0].endsWith("abcdefgh9"));
    EXPECT_TRUE(pieces[1].startsWith("abcdefgh0"));

    // Leading white space with none in the next 799 characters: an empty first piece.
    const QStringList leading = DocumentExport::wrapped(" " + QString(900, u'y'));
    EXPECT_EQ(leading, (QStringList{"", QString(800, u'y'), QString(100, u'y')}));

    // Characters, not code units: 801 emoji make two pieces.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each emoji takes two UTF-16 units, so a limit counted in units would cut after 400 of them.
    const QStringList wide = DocumentExport::wrapped(emoji.repeated(801));
    EXPECT_EQ(wide, (QStringList{emoji.repeated(800), emoji}));
}

TEST(DocumentExportTests, CitableDocumentFromDocument) {
    Document document;
    document.id = QUuid::createUuid();
    document.title = "Kites";
    document.source.url = QUrl("https://example.org/kites");
    Block block;
    block.id = "b1";
    block.runs = {lumera::Run{"Kites soar."}};
    document.blocks = {block};
    const CitableDocument citable(document);
    EXPECT_EQ(citable, CitableDocument(document.id, "Kites", document.source.url, {block}));
}

} // namespace
} // namespace lumera
