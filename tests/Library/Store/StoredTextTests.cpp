#include "Library/Store/StoredText.h"
#include "Model/Document.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

Block textBlock(Block::Kind kind, QString text = {}) {
    Block made;
    made.id = "b";
    made.kind = std::move(kind);
    if (!text.isEmpty()) made.runs.push_back(lumera::Run{std::move(text)});
    return made;
}

} // namespace

// The body made a line at a time is the whole search text in normal form C: a combining mark
// that opens a block stays its own, as a new line stands between it and the letter before.
TEST(SearchBody, IsTheWholeSearchTextInNormalFormC) {
    const std::vector<std::pair<std::vector<Block>, std::u16string_view>> cases = {
        {{}, u""},
        {{textBlock(Block::Kind::heading(1), QString::fromUtf16(u"Cafe\u0301 au lait"))},
         u"Caf\u00E9 au lait"},
        {{textBlock(Block::Kind::paragraph(), "One e"),
          textBlock(Block::Kind::paragraph(), QString::fromUtf16(u"\u0301 opens this"))},
         u"One e\n\u0301 opens this"},
        {{textBlock(Block::Kind::table({{"a", QString::fromUtf16(u"n\u0303")}, {"c", "d"}})),
          textBlock(Block::Kind::separator()),
          textBlock(Block::Kind::image(QString::fromUtf16(u"A\u030A cat")))},
         u"a \u00F1\nc d\n\n\u00C5 cat"},
    };
    for (const auto& [blocks, expected] : cases) {
        Document document;
        document.blocks = blocks;
        EXPECT_EQ(searchBody(document), nfc(document.searchText()).toStdString());
        EXPECT_EQ(QString::fromStdString(searchBody(document)), QStringView(expected));
    }
}
