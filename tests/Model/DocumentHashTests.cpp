/*
 * Checks the hash of a document's blocks, its search text and its word and token counts. The hash
 * tests write the expected byte stream by hand from little-endian 64-bit integers and UTF-8 text,
 * then compare SHA-256 values, so a changed field order or width is caught. Others change one
 * thing at a time to show what the hash depends on. The last tests check that text and counts
 * agree with the order and kind of the blocks.
 */
#include "Model/BlockCounts.h"
#include "Model/Document.h"
#include "Model/Hex.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace lumera;

namespace {

Block hashBlock(QString id, Block::Kind kind, std::vector<Run> runs = {}) {
    Block b;
    b.id = std::move(id);
    b.kind = std::move(kind);
    b.runs = std::move(runs);
    return b;
}

// The id is new on each call, so two documents with equal blocks can have equal hashes only if the
// id stays out of the hash.
Document documentOf(std::vector<Block> blocks) {
    Document document;
    document.id = QUuid::createUuid();
    document.title = "T";
    document.blocks = std::move(blocks);
    return document;
}

// Fixes the byte order, so the expected stream is the same on any machine.
QByteArray int64(qint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 8);
}

QString sha256(const QByteArray& bytes) {
    return hex(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

} // namespace

TEST(BlocksHash, MatchesTheCanonicalStream) {
    // With no blocks the stream is just the block count, eight zero bytes.
    EXPECT_EQ(documentOf({}).blocksHash(), sha256(QByteArray(8, '\0')));
    // One block, id length 2 and "b1", kind 0 for a paragraph, one run, text length 2 and "Hi",
    // then two zeros, the first for no marks. Seven integers of 8 bytes and two texts of 2 bytes
    // make 60.
    QByteArray stream =
        int64(1) + int64(2) + "b1" + int64(0) + int64(1) + int64(2) + "Hi" + int64(0) + int64(0);
    ASSERT_EQ(stream.size(), 60);
    Document one = documentOf({hashBlock("b1", Block::Kind::paragraph(), {lumera::Run{"Hi"}})});
    EXPECT_EQ(one.blocksHash(), sha256(stream));
    EXPECT_EQ(one.blocksHash().size(), 64);

    // A paragraph under a list item adds its depth after the kind.
    stream.insert(26, int64(1));
    // The depth was put in at byte 26: 8 for the count, 8 for the id length, 2 for the id and 8
    // for the kind.
    Document under = documentOf({hashBlock("b1", Block::Kind::paragraph(1), {lumera::Run{"Hi"}})});
    EXPECT_EQ(under.blocksHash(), sha256(stream));
}

// A long document's stream is written in parts side by side: read in order, the parts make
// the one stream, whatever the texts and wherever the parts are cut.
TEST(BlocksHash, ALongDocumentHashesItsWholeStream) {
    for (const int count : {511, 1024, 5000}) {
        std::vector<Block> blocks;
        QByteArray stream = int64(count);
        for (int i = 0; i < count; ++i) {
            const QString id = QString("b%1").arg(i);
            // Lengths in the stream are UTF-8 bytes, not UTF-16 units. For i = 0 the text has 9
            // units but 12 bytes, since the accented letter takes 2 bytes and the emoji 4. Lengths
            // that vary like this also move the places where parts meet.
            const QString text = i % 3 == 0 ? QString::fromUtf16(u"Caf\u00e9 \U0001F600 %1").arg(i)
                                            : QString("Plain words %1").arg(i);
            Block block = hashBlock(id, i % 7 == 0 ? Block::Kind::heading(2) : Block::Kind::paragraph(),
                                    {lumera::Run{text, i % 5 == 0 ? Marks::strong : Marks()}});
            // Ids are plain ASCII here, so their size in units equals their size in bytes.
            stream += int64(id.size()) + id.toUtf8();
            // A heading is kind 1 followed by its level, while a paragraph at the top level is
            // just kind 0.
            stream += i % 7 == 0 ? int64(1) + int64(2) : int64(0);
            stream += int64(1) + int64(text.toUtf8().size()) + text.toUtf8();
            stream += int64(block.runs[0].marks.rawValue) + int64(0);
            blocks.push_back(std::move(block));
        }
        EXPECT_EQ(documentOf(std::move(blocks)).blocksHash(), sha256(stream)) << count;
    }
}

TEST(BlocksHash, QuotesCodeTablesAndImagesAddADepthOnlyInsideAList) {
    struct Row {
        Block::Kind alone;
        Block::Kind inItem;
        QByteArray kind; // the kind's number and payload
    };
    // An absent language is a single 0. A present one is 1, then its length and its text, so "sh"
    // adds 1, 2 and the two letters.
    const Row rows[] = {
        {Block::Kind::quote(), Block::Kind::quote(2), int64(3)},
        {Block::Kind::code(), Block::Kind::code(std::nullopt, 2), int64(4) + int64(0)},
        {Block::Kind::code("sh"), Block::Kind::code("sh", 2), int64(4) + int64(1) + int64(2) + "sh"},
        {Block::Kind::image("A"), Block::Kind::image("A", 2), int64(7) + int64(1) + "A"},
        {Block::Kind::table({{"A"}}), Block::Kind::table({{"A"}}, 2), int64(5) + int64(1) + int64(1) + int64(1) + "A"},
    };
    const QByteArray head = int64(1) + int64(2) + "b1";
    const QByteArray runs = int64(1) + int64(2) + "Hi" + int64(0) + int64(0);
    for (const Row& row : rows) {
        // Id and runs are the same for each row, so the bytes between head and runs are the only
        // ones that change.
        const auto hashOf = [](const Block::Kind& kind) {
            return documentOf({hashBlock("b1", kind, {lumera::Run{"Hi"}})}).blocksHash();
        };
        EXPECT_EQ(hashOf(row.alone), sha256(head + row.kind + runs));
        // The depth follows the kind's payload and is left out at the top level, so blocks outside
        // lists have the same stream as if depth did not exist.
        EXPECT_EQ(hashOf(row.inItem), sha256(head + row.kind + int64(2) + runs));
    }
}

TEST(BlocksHash, DependsOnTheBlocksOnly) {
    Block base = hashBlock("b1", Block::Kind::listItem(0), {lumera::Run{"Caf\u00e9"}});
    Document original = documentOf({base});
    const QString hash = original.blocksHash();

    // Title, id, creation date and source describe the document and not its blocks, so changing
    // them must leave the hash as it was.
    Document retitled = original;
    retitled.title = "Other";
    retitled.id = QUuid::createUuid();
    retitled.createdAt = Date{99};
    retitled.source.kind = Source::Kind::web;
    EXPECT_EQ(retitled.blocksHash(), hash);

    Block withAsset = hashBlock("b2", Block::Kind::image("alt"));
    withAsset.asset = ImageAsset{"a.png"};
    Document imaged = documentOf({base, withAsset});
    Document stored = imaged;
    // The image's file name and width can change when it is stored, so neither may affect the
    // hash.
    stored.blocks.edit()[1].asset->file = "b2.png";
    stored.blocks.edit()[1].asset->width = 400;
    EXPECT_EQ(stored.blocksHash(), imaged.blocksHash());

    struct Change {
        const char* name;
        std::function<void(Block&)> apply;
    };
    // Several entries set an optional value to its empty or zero form, which must hash differently
    // from an absent one. The decomposed accent looks the same on screen but is another sequence
    // of code points, so text is hashed without normalizing it.
    const Change changes[] = {
        {"text", [](Block& b) { b.runs[0].text = "Cafe"; }},
        {"decomposed accent", [](Block& b) { b.runs[0].text = "Cafe\u0301"; }},
        {"marks", [](Block& b) { b.runs[0].marks = Marks::strong; }},
        {"empty url", [](Block& b) { b.runs[0].url = QString(); }},
        {"id", [](Block& b) { b.id = "b9"; }},
        {"ordinal 0", [](Block& b) { b.kind.ordinal = 0; }},
        {"depth", [](Block& b) { b.kind.depth = 1; }},
        {"checked false", [](Block& b) { b.checked = false; }},
        {"checked true", [](Block& b) { b.checked = true; }},
        {"code without language", [](Block& b) { b.kind = Block::Kind::code(); }},
        {"code with empty language", [](Block& b) { b.kind = Block::Kind::code(QString()); }},
    };
    // Starts with the original's hash and collects each new one, so every change must differ from
    // the original and from all the other changes.
    std::set<QString> seen{hash};
    for (const Change& change : changes) {
        Document changed = original;
        change.apply(changed.blocks.edit()[0]);
        EXPECT_TRUE(seen.insert(changed.blocksHash()).second) << change.name;
    }
}

TEST(BlocksHash, TableDetailIsPartOfIt) {
    Block table = hashBlock("b1", Block::Kind::table({{"a/b", "c"}}));
    Document plain = documentOf({table});
    // The cell texts match the plain table, so the strong mark in the detail is the only
    // difference to hash. The earlier document holds its own copy of the block and stays without
    // detail.
    table.table = TableDetail{{{{lumera::Run{"a/b"}}, {lumera::Run{"c", Marks::strong}}}}, {}};
    Document styled = documentOf({table});
    EXPECT_NE(plain.blocksHash(), styled.blocksHash());
    EXPECT_EQ(styled.blocksHash(), documentOf({table}).blocksHash());
}

TEST(SearchText, OneLinePerBlockWithTablesAndImages) {
    EXPECT_EQ(documentOf({}).searchText(), "");
    Document document = documentOf({
        hashBlock("b1", Block::Kind::heading(1),
              {lumera::Run{"Title "}, lumera::Run{"here", Marks::strong}}),
        hashBlock("b2", Block::Kind::table({{"a", "b"}, {"c", "d"}})),
        hashBlock("b3", Block::Kind::separator()),
        hashBlock("b4", Block::Kind::image("")),
        hashBlock("b5", Block::Kind::image("A cat")),
    });
    // A table gives one line per row, with cells joined by a space. The separator and the image
    // without alt text still give empty lines, hence the three line breaks before "A cat".
    EXPECT_EQ(document.searchText(), "Title here\na b\nc d\n\n\nA cat");
}

TEST(BlockCounts, WordsReadWalksTheTokenLayout) {
    Document document = documentOf({
        hashBlock("b1", Block::Kind::paragraph(), {lumera::Run{"one two three four five"}}),
        hashBlock("b2", Block::Kind::code(), {lumera::Run{"x = 1", Marks::code}}),
        hashBlock("b3", Block::Kind::separator()),
        hashBlock("b4", Block::Kind::heading(2), {lumera::Run{"six seven eight"}}),
    });
    BlockCounts counts(document);
    // Words come from the paragraph and the heading, 5 + 3. The code block and the separator add
    // no words but take up one token between them, which makes 9.
    EXPECT_EQ(counts.wordCount, 8);
    EXPECT_EQ(counts.tokenCount, 9);
    EXPECT_EQ(counts.wordCount, document.wordCount());
    EXPECT_EQ(counts.tokenCount, document.tokenCount());
    // Position 6 is past the token that holds no words, so it still gives 5, and position 7 takes
    // in the first word of the heading. Positions beyond the end give all 8 words, and negative
    // ones give 0.
    const std::pair<int, int> cases[] = {{3, 3}, {5, 5},   {6, 5}, {7, 6},
                                         {9, 8}, {100, 8}, {0, 0}, {-4, 0}};
    for (auto [position, words] : cases) {
        EXPECT_EQ(counts.wordsRead(position, false), words) << position;
        EXPECT_EQ(document.words(position), words) << position;
        // With the flag set, all words count as read whatever the position.
        EXPECT_EQ(counts.wordsRead(position, true), 8);
    }
    BlockCounts empty(documentOf({}));
    EXPECT_EQ(empty.wordsRead(5, false), 0);
    EXPECT_EQ(empty.wordsRead(5, true), 0);
}
