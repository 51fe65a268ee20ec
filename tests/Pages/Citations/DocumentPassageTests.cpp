/*
 * Checks how a cited passage is shown from its document: which blocks appear, what reason is given
 * when none can, and which stretches of text are marked. The tests of DocumentPassage::read share
 * document(), where the separator and the image with an empty description have no text and cannot
 * be shown. DocumentPassage::marks is tested by itself on plain strings.
 */
#include "Pages/Citations/DocumentPassage.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using PassageReading = DocumentPassage::Reading;

Block block(QString id, Block::Kind kind, const QString& text = {}) {
    Block made;
    made.id = std::move(id);
    made.kind = std::move(kind);
    // Without runs a block has just the text its kind supplies, as the table and the last image
    // do.
    if (!text.isEmpty()) made.runs = {Run{text}};
    return made;
}

Document document() {
    Document made;
    made.blocks = {block("b1", Block::Kind::heading(2), "Tides"),
                   block("b2", Block::Kind::paragraph(), "The moon pulls   the sea."),
                   block("b3", Block::Kind::separator()),
                   block("b4", Block::Kind::paragraph(), "Twice a day."),
                   block("b5", Block::Kind::table({{"Name", "Size"}, {"moon", "small"}})),
                   block("b6", Block::Kind::image("")),
                   block("b7", Block::Kind::image("A chart of tides"))};
    return made;
}

SourceRef cite(const QString& block, const QString& quote,
               SourceRef::Check check = SourceRef::Check::passed(SourceRef::QuoteKind::doc)) {
    // The id is new on each call, so it cannot match the document handed to read(), which needs an
    // id to be there but shows the passage all the same.
    return SourceRef::inPassage({"tides.txt", QUuid::createUuid(), "Tides", block}, quote, check);
}

std::vector<QString> ids(const PassageReading& reading) {
    std::vector<QString> result;
    for (const DocumentPassage::Part& part : reading.parts)
        result.push_back(part.id + (part.isCited ? "*" : ""));
    return result;
}

TEST(DocumentPassage, TheCitedBlockWithItsNeighboursThatHaveText) {
    struct Case {
        QString block;
        std::vector<QString> parts;
        std::optional<QString> heading;
        qint64 index;
    };
    // One neighbour on each side is asked for, counted among blocks with text: after b5, b6 is
    // skipped and b7 taken. The index counts all blocks from 0, so b7 has 6. As b1 is itself the
    // first heading, it has none above it.
    const std::vector<Case> cases{
        {"b2", {"b1", "b2*", "b4"}, "Tides", 1},
        {"b1", {"b1*", "b2"}, std::nullopt, 0},
        {"b5", {"b4", "b5*", "b7"}, "Tides", 4},
        {"b7", {"b5", "b7*"}, "Tides", 6},
    };
    for (const Case& c : cases) {
        const PassageReading reading = DocumentPassage::read(cite(c.block, "x"), document(), 1);
        ASSERT_EQ(reading.which, PassageReading::Case::passage) << c.block.toStdString();
        EXPECT_EQ(ids(reading), c.parts) << c.block.toStdString();
        EXPECT_EQ(reading.heading, c.heading) << c.block.toStdString();
        EXPECT_EQ(reading.block, c.index) << c.block.toStdString();
    }
    const PassageReading table = DocumentPassage::read(cite("b5", "x"), document(), 0);
    EXPECT_EQ(table.parts.at(0).text, "Name | Size\nmoon | small");
}

TEST(DocumentPassage, SaysWhyAPassageCannotBeShown) {
    using Failure = SourceRef::Failure;
    struct Case {
        SourceRef source;
        std::optional<Document> document;
        QString reason;
    };
    // A source without a document id reads as removed from the library even though a document is
    // handed in.
    SourceRef noId = cite("b2", "x");
    noId.passage->document.reset();
    // Blocks that exist but have no text, b3 and b6, give the same reason as b9, which does not
    // exist.
    const std::vector<Case> cases{
        {cite("b3", "x"), document(), "This passage is no longer in the document"},
        {cite("b6", "x"), document(), "This passage is no longer in the document"},
        {cite("b9", "x"), document(), "This passage is no longer in the document"},
        {cite("b2", "x"), std::nullopt, "Document removed from the library"},
        {noId, document(), "Document removed from the library"},
        {cite("b2", "x", SourceRef::Check::failed({Failure::Kind::documentNotRead})), document(),
         "Document was not in this run"},
    };
    for (const Case& c : cases) {
        const PassageReading reading = DocumentPassage::read(c.source, c.document, 1);
        EXPECT_EQ(reading.which, PassageReading::Case::unavailable);
        EXPECT_EQ(reading.reason, c.reason);
    }
    // Another failure still shows the passage.
    EXPECT_EQ(DocumentPassage::read(cite("b2", "x", SourceRef::Check::failed({Failure::Kind::notInDocument})),
                                    document(), 1)
                  .which,
              PassageReading::Case::passage);
}

TEST(DocumentPassage, MarksTheFirstPlaceOfTheQuoteLineByLine) {
    struct Case {
        const char* quote;
        QString text;
        std::vector<TextRange> marks;
    };
    // Ranges are offsets into the whole text even when the quote crosses a line break: "Size"
    // starts at 7, the break is at 11 and "moon" starts at 12. White space inside a mark counts at
    // its real width, so a quote of 14 characters marks 16 units in the first case. Upper and
    // lower case must agree.
    const std::vector<Case> cases{
        {"moon pulls the", "The moon pulls   the sea.", {{4, 16}}},
        {"sea. The", "The sea. The sea.", {{4, 8}}},
        {"Size moon", "Name | Size\nmoon | small", {{7, 4}, {12, 4}}},
        // Emoji are two UTF-16 units, the decomposed é one more than the composed one.
        {"\xF0\x9F\x8C\x8A caf\xC3\xA9", "a \xF0\x9F\x8C\x8A cafe\xCC\x81!", {{2, 8}}},
        {"Moon", "The moon.", {}},
        {"   ", "The moon.", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentPassage::marks(QString::fromUtf8(c.quote), c.text),
                  c.marks)
            << c.quote;
}

} // namespace
} // namespace lumera
