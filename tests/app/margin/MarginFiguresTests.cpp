#include "app/margin/MarginTestSupport.h"

#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

MarginThread::Message withFigures(int count) {
    MarginThread::Message message = claudeSays(QStringLiteral("Drawn."));
    for (int i = 0; i < count; ++i)
        message.figures.push_back({QStringLiteral("F%1").arg(i), {}, {}, QStringLiteral("<p>x</p>"), {}});
    return message;
}

// Three sections of words, then a formula, a picture and a stored picture.
Document withFigureBlocks() {
    std::vector<Block> blocks = blocksOf(3, 650).blocks.take();
    blocks.push_back(Block{"b4", Block::Kind::embed(Block::Embed::math), {lumera::Run{"x^2"}}, {}, {}, {}});
    blocks.push_back(Block{"b5", Block::Kind::image("A map"), {}, {}, {}, ImageAsset{"map.png", {}, {}, {}}});
    blocks.push_back(Block{"b6", Block::Kind::image("A stored map"), {}, {}, {},
                           ImageAsset{"map.png", QStringLiteral("map-1.png"), {}, {}}});
    return document(std::move(blocks));
}

class MarginFiguresTest : public MarginPageTest {
protected:
    MarginFiguresTest() : MarginPageTest(withFigureBlocks()) {}
    MarginThread kept(Kind kind, std::vector<MarginThread::Message> messages) {
        MarginThread made = thread(kind, std::move(messages));
        margin->ledger().setThreads([&] {
            auto threads = margin->ledger().threads();
            threads.push_back(made);
            return threads;
        }());
        return made;
    }
};

TEST_F(MarginFiguresTest, TheStageOpensOnlyOnFiguresAndClosesBackToWhereItCameFrom) {
    const MarginThread words = kept(Kind::ask, {MarginThread::Message::you("why?"), claudeSays("So.")});
    margin->openLarger(words.id, true);
    EXPECT_EQ(margin->focus(), MarginFocus{});

    margin->toggleLargerFull();
    EXPECT_FALSE(margin->largerFull()) << "a closed stage does not change size";

    for (const Kind kind : {Kind::draw, Kind::chat}) {
        const MarginThread drawn = kept(kind, {MarginThread::Message::you("draw it"), withFigures(2)});
        margin->stepLarger(1, 2);
        margin->openLarger(drawn.id, true);
        EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Larger{drawn.id}});
        EXPECT_EQ(margin->largerIndex(), 0);
        EXPECT_TRUE(margin->largerFillsWindow());
        margin->toggleLargerFull();
        EXPECT_FALSE(margin->largerFillsWindow());
        margin->toggleLargerFull();
        margin->setFigureCite({QStringLiteral("s2")});
        margin->closeLarger();
        EXPECT_EQ(margin->focus(), kind == Kind::chat ? MarginFocus{MarginFocus::Chat{}}
                                                      : MarginFocus{MarginFocus::Note{drawn.id}});
        EXPECT_FALSE(margin->largerFull());
        EXPECT_TRUE(margin->figureCite().empty());
    }
}

TEST_F(MarginFiguresTest, SteppingKeepsTheIndexAmongTheFigures) {
    struct Case {
        int from;
        int step;
        int count;
        int to;
    };
    for (const Case& c : std::vector<Case>{{0, -1, 5, 0}, {4, 1, 5, 4}, {2, 1, 5, 3}, {3, 1, 0, 0}}) {
        margin->stepLarger(-100, 100);
        margin->stepLarger(c.from, 100);
        margin->stepLarger(c.step, c.count);
        EXPECT_EQ(margin->largerIndex(), c.to) << c.from << " by " << c.step << " of " << c.count;
    }
}

TEST_F(MarginFiguresTest, OnlyFigureBlocksOpenOnThePageStage) {
    const int last = int(doc.blocks.size());
    for (const int block : {0, 4, last, -1}) {
        margin->openPageFigure(block);
        EXPECT_EQ(margin->pageFigure(), std::nullopt) << block;
    }
    margin->openPageFigure(3);
    EXPECT_EQ(margin->pageFigure(), 3);
    margin->openPageFigure(5);
    EXPECT_EQ(margin->pageFigure(), 5);
    margin->closePageFigure();
    EXPECT_EQ(margin->pageFigure(), std::nullopt);
    EXPECT_EQ(margin->firstPageFigure(), std::nullopt) << "the first page shows prose only";
}

TEST_F(MarginFiguresTest, ACitedSentenceOnThePageIsLitForAMoment) {
    const auto& sentence = plan.sentences[2];
    MarginThread::Citation cited{doc.id, "T", 0, "q", sentence.id(), {}, {}};
    margin->openCitation(cited);
    EXPECT_EQ(margin->citeSentence(), 2);
    EXPECT_EQ(margin->backToken(), std::nullopt);
    time->advance(1.3);
    EXPECT_EQ(margin->citeSentence(), 2);
    time->advance(0.2);
    EXPECT_EQ(margin->citeSentence(), std::nullopt);
}

TEST_F(MarginFiguresTest, ACitedSentenceOffThePageIsReachedAndLitAfterTheJump) {
    const auto& far = plan.sentences[std::size_t(plan.sections[2].sentences.lower + 1)];
    const int before = session->position();
    margin->openCitation({doc.id, "T", 2, "q", far.id(), {}, {}});
    EXPECT_EQ(margin->backToken(), before);
    EXPECT_EQ(session->position(), far.tokens.lower);
    EXPECT_EQ(margin->citeSentence(), std::nullopt);
    time->advance(0.45);
    EXPECT_EQ(margin->citeSentence(), far.index);
}

TEST_F(MarginFiguresTest, FileLinesWinAndOtherDocumentsOpenInTheirTab) {
    FolderLines lines;
    lines.path = QStringLiteral("notes/a.md");
    MarginThread::Citation both{doc.id, "T", 0, "quoted", {}, QStringLiteral("c1"), lines};
    margin->openCitation(both);
    ASSERT_TRUE(session->sourcePane().fileInPane());
    EXPECT_EQ(session->sourcePane().fileInPane()->quote, QStringLiteral("quoted"));

    const Document other = blocksOf(2, 40);
    stored(other);
    margin->openCitation({other.id, "Other", 1, "q", {}, {}, {}});
    ASSERT_TRUE(waitFor([&] { return !host.opened.empty(); }));
    EXPECT_EQ(host.opened, std::vector<QUuid>{other.id});
    EXPECT_EQ(host.wentTo, (std::vector<std::pair<QUuid, int>>{{other.id, 1}}));

    margin->openCitation({QUuid::createUuid(), "Gone", 1, "q", {}, {}, {}});
    waitFor([] { return false; }, 200);
    EXPECT_EQ(host.opened.size(), 1u) << "a document the library lost opens nothing";
}

} // namespace
} // namespace lumera::testing
