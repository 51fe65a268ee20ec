/*
 * Checks how imported bytes and blocks become a titled document, and which input is refused on the
 * way. Decoding turns bytes into text, the size check and the Markdown guess work on the raw file
 * or text, and make() turns finished blocks into a stamped document or throws ImportError. Title
 * inference feeds make() whenever no usable title is given, so both share the same length bound.
 * Most tests are tables of named cases. A fixed clock keeps the stamped dates comparable.
 */
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/NameLength.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Empty text adds no run at all, so block(kind) has an empty run list rather than one holding an
// empty run. Tables and images carry their content in the kind itself and need no text.
Block block(Block::Kind kind, const QString& text = {}) {
    Block made;
    made.kind = std::move(kind);
    if (!text.isEmpty()) made.runs.push_back(lumera::Run{text, {}, std::nullopt});
    return made;
}

// The date never moves, so a test can compare createdAt exactly instead of allowing for elapsed
// time.
Clock rulesClock() {
    return [] { return Date{1000.0}; };
}

} // namespace

TEST(ImportErrorTests, SentencesAndEquality) {
    struct Case {
        ImportError error;
        const char* sentence;
    };
    const std::vector<Case> cases{
        {ImportError::unsupported("rtf"), "Can't open .rtf files yet"},
        {ImportError::unreadable("notes.md"), "Couldn't read notes.md"},
        {ImportError::empty(), "No readable text"},
        {ImportError::protected_(), "Can't open password-protected files"},
        {ImportError::tooLarge(), "Too large to open"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.error.what(), c.sentence);
        // The sentence must also come through a reference to the base class, which is what a
        // handler catching Error would hold.
        const Error& base = c.error;
        EXPECT_STREQ(base.what(), c.sentence);
    }
    // Equality takes in the file name as well as the sort of error: two unreadable errors for
    // different files are not equal.
    EXPECT_EQ(ImportError::unreadable("a"), ImportError::unreadable("a"));
    EXPECT_NE(ImportError::unreadable("a"), ImportError::unreadable("b"));
    EXPECT_NE(ImportError::empty(), ImportError::tooLarge());
}

TEST(ImportRulesTests, MakeRefusesDocumentsWithoutReadableBlocks) {
    // Code and math carry text here and still do not count as readable, so having runs is not
    // enough. The title passed below does not rescue the document either.
    const std::vector<Block> unreadable{
        block(Block::Kind::code(), "x = 1"), block(Block::Kind::table({{"a"}})),
        block(Block::Kind::image("alt")), block(Block::Kind::embed(Block::Embed::math), "x"),
        block(Block::Kind::separator())};
    // EXPECT_THROW would check only the type. Catching by hand lets the error be compared with
    // empty(), so a size or read error would fail the test.
    try {
        Importer::make(unreadable, Source{}, QStringLiteral("A title"), rulesClock());
        FAIL() << "made a document without readable text";
    } catch (const ImportError& error) {
        EXPECT_EQ(error, ImportError::empty());
    }
}

TEST(ImportRulesTests, MakeTitlesAndStampsTheDocument) {
    const std::vector<Block> blocks{block(Block::Kind::paragraph(), "First words. More.")};
    Source source;
    source.kind = Source::Kind::paste;
    const Document given =
        Importer::make(blocks, source, QStringLiteral("  Given \n"), rulesClock());
    EXPECT_EQ(given.title, "Given");
    EXPECT_EQ(given.source, source);
    EXPECT_EQ(given.createdAt, Date{1000.0});
    EXPECT_EQ(given.blocks, blocks);
    EXPECT_FALSE(given.id.isNull());
    EXPECT_FALSE(given.sectionPlan || given.salience || given.claims || given.editedAt);

    // A title of spaces is blank once trimmed and counts as not given. The title then comes from
    // the first sentence: "First words. More." gives "First words".
    EXPECT_EQ(Importer::make(blocks, source, QStringLiteral("   "), rulesClock()).title,
              "First words");
    EXPECT_EQ(Importer::make(blocks, source, std::nullopt, rulesClock()).title, "First words");
    // The same blocks and source still make a separate document, with an id of its own.
    EXPECT_NE(Importer::make(blocks, source, {}, rulesClock()).id, given.id);
    // A title of megabytes (a file's metadata, an agent's call) is cut like a long name.
    EXPECT_EQ(Importer::make(blocks, source, QString(3'000'000, u't'), rulesClock()).title,
              QString(NameLength::longest, u't'));
    // An inferred title obeys the same bound as a given one, even though a heading is otherwise
    // taken whole.
    const std::vector<Block> longHeading{block(Block::Kind::heading(1), QString(5000, u'h'))};
    EXPECT_EQ(Importer::make(longHeading, source, std::nullopt, rulesClock()).title.size(),
              NameLength::longest);
}

TEST(ImportRulesTests, InferredTitles) {
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        QString title;
    };
    // The title comes from the first readable block; separators, code and images are passed over.
    // A heading with nothing but separators before it is taken whole, so "A  Heading. Two" keeps
    // its double space and its full stop. After an image the same kind of block is cut like prose,
    // and "Later. Heading" gives "Later". Only a full stop ends the sentence, so "Why? Because"
    // stays together. Beyond eight words the rest is dropped, the comma after "eight," goes and an
    // ellipsis follows. Bare full stops give an empty title, not "Untitled", which is kept for
    // documents without a readable block.
    const std::vector<Case> cases{
        {"heading after separators, unchanged",
         {block(Block::Kind::separator()), block(Block::Kind::heading(2), "A  Heading. Two"),
          block(Block::Kind::paragraph(), "Text")},
         "A  Heading. Two"},
        {"first sentence without its full stop",
         {block(Block::Kind::code(), "code"), block(Block::Kind::paragraph(), "Short one. Next.")},
         "Short one"},
        {"twelve words: eight, trimmed, then an ellipsis",
         {block(Block::Kind::paragraph(), "One two three four five six seven eight, nine ten "
                                          "eleven twelve")},
         QStringLiteral("One two three four five six seven eight") + QChar(0x2026)},
        {"exactly eight words, no ellipsis",
         {block(Block::Kind::quote(), "One two three four five six seven eight")},
         "One two three four five six seven eight"},
        {"leading full stops skipped",
         {block(Block::Kind::paragraph(), "..Hidden start. End")},
         "Hidden start"},
        {"only full stops kept whole then trimmed", {block(Block::Kind::paragraph(), "...")}, ""},
        {"a heading further down is the first readable block",
         {block(Block::Kind::image("pic")), block(Block::Kind::heading(1), "Later. Heading")},
         "Later"},
        {"trailing punctuation trimmed",
         {block(Block::Kind::listItem(0), "Why? Because")},
         "Why? Because"},
        {"nothing readable", {block(Block::Kind::code(), "x")}, "Untitled"},
        {"no blocks", {}, "Untitled"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Importer::inferTitle(c.blocks), c.title) << c.name;
}

TEST(ImportRulesTests, FallbackTitleYieldsToAnOpeningHeading) {
    Document document;
    document.title = "Old";
    document.blocks = {block(Block::Kind::separator()), block(Block::Kind::heading(1), "H")};
    // A separator before the heading does not stop it from opening the document. The whole
    // document is compared, so the old title stays and nothing else may change.
    EXPECT_EQ(document.withFallbackTitle("File"), document);

    // A heading that comes after a paragraph no longer opens the document, so the file's name
    // replaces the title.
    document.blocks = {block(Block::Kind::paragraph(), "p"), block(Block::Kind::heading(1), "H")};
    EXPECT_EQ(document.withFallbackTitle("File").title, "File");
    document.blocks = {block(Block::Kind::separator())};
    EXPECT_EQ(document.withFallbackTitle("File").title, "File");
}

TEST(ImportRulesTests, WordsCountTablesAndAllKinds) {
    // The paragraph gives two, words, and, more: the double space adds no empty word. The table
    // cells give 2 + 0 + 1 + 2, so an empty cell counts nothing. In code each piece between spaces
    // counts, the equals sign included.
    const std::vector<Block> blocks{
        block(Block::Kind::paragraph(), QStringLiteral("two\u00A0words\nand  more")),
        block(Block::Kind::table({{"a b", ""}, {"c", "d e"}})),
        block(Block::Kind::code(), "x = 1")};
    // U+00A0 is white space; the table gives five, the code three.
    EXPECT_EQ(Importer::words(blocks), 4 + 5 + 3);
    EXPECT_EQ(Importer::words({}), 0);
}

TEST(ImportRulesTests, LooksLikeMarkdown) {
    // One mark is enough to say yes, on any line for a heading. Block marks need the space after
    // them, which keeps "#nospace", "-item" and "1.5 litres" out, and a heading has at most six
    // signs. Inline marks need something between them: a single space will do for "** **", while
    // "****" and two backticks in a row hold nothing.
    const std::vector<std::pair<QString, bool>> cases{
        {"# Title", true},        {"text\n## Sub", true}, {"- item", true},
        {"+ item", true},         {"12. item", true},     {"```\ncode", true},
        {"> quoted", true},       {"a **bold** b", true}, {"some `code` here", true},
        {"####### seven", false}, {"#nospace", false},    {"-item", false},
        {"plain prose.", false},  {"** **", true},        {"****", false},
        {"a `` b", false},        {" # indented", false}, {"1.5 litres", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Importer::looksLikeMarkdown(text), expected) << text.toStdString();
}

TEST(ImportRulesTests, CheckSizeRefusesOnlyLargerFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("f.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'a'));
    // Closing writes out what is buffered, so the file has its full 100 bytes on disk before its
    // size is asked for.
    file.close();
    // The limit itself is still allowed: 100 bytes pass at 100 and fail at 99.
    EXPECT_NO_THROW(Importer::checkSize(path, 100));
    EXPECT_THROW(Importer::checkSize(path, 99), ImportError);
    // A missing file is not a size error, even with a limit of 0, so callers must find that out
    // when they read it.
    EXPECT_NO_THROW(Importer::checkSize(dir.filePath("missing"), 0));
}

TEST(TextDecodingTests, DecodersInOrder) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QString> text;
    };
    // Three copies make 57 bytes of sound UTF-8, and one bad byte follows. With so little damage
    // the text stays UTF-8 and the bad byte becomes U+FFFD, instead of every accented letter
    // turning into two wrong ones under a single-byte reading.
    const QString accented = QStringLiteral("caf\u00E9 na\u00EFve \u00FCber ");
    QByteArray mostlySound = accented.repeated(3).toUtf8();
    mostlySound.append('\xFF');
    // The order of the decoders matters. The UTF-32 little-endian mark begins with the two bytes
    // of the UTF-16 one, so trying UTF-16 first would read "h" with stray null characters around
    // it. Bytes holding zeros are given with their length, since QByteArray would otherwise stop
    // at the first zero. The byte order mark is not part of the text. Windows-1252 has no
    // character for 0x81, so that text is read as Latin-1, which has one for every byte.
    const std::vector<Case> cases{
        {"UTF-8", QByteArray("na\xC3\xAFve"), QStringLiteral("na\u00EFve")},
        {"empty", QByteArray(), QString()},
        {"UTF-32 LE before UTF-16 LE", QByteArray("\xFF\xFE\x00\x00h\x00\x00\x00", 8),
         QStringLiteral("h")},
        {"UTF-32 BE", QByteArray("\x00\x00\xFE\xFF\x00\x00\x00h", 8), QStringLiteral("h")},
        {"UTF-16 LE", QByteArray("\xFF\xFEh\x00i\x00", 6), QStringLiteral("hi")},
        {"UTF-16 BE", QByteArray("\xFE\xFF\x00h\x00i", 6), QStringLiteral("hi")},
        {"repaired UTF-8 keeps its reading", mostlySound, accented.repeated(3) + QChar(0xFFFD)},
        {"Latin-1 letters through Windows-1252", QByteArray("caf\xE9 \x93q\x94"),
         QStringLiteral("caf\u00E9 \u201Cq\u201D")},
        {"undefined Windows-1252 byte falls to Latin-1", QByteArray("a\x81\xE9"),
         QStringLiteral("a\u0081\u00E9")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Importer::decode(c.bytes), c.text) << c.name;
}
