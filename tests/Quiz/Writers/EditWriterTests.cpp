#include "Quiz/Writers/EditWriter.h"

#include "Model/BlockMarkdown.h"

#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using WriterTest::RecordedProvider;

namespace {

Block item(int number, const QString& text, int depth, std::optional<int> ordinal) {
    return Block{QStringLiteral("b%1").arg(number), Block::Kind::listItem(depth, ordinal), {lumera::Run{text}}, {}, {}, {}};
}

Document listDocument() {
    return QuizTest::document(QStringLiteral("Steps"),
                              {QuizTest::paragraph(1, QStringLiteral("Start here.")),
                               QuizTest::paragraph(2, QStringLiteral("Then this.")),
                               item(3, QStringLiteral("Mix the dough."), 1, 2),
                               QuizTest::paragraph(4, QStringLiteral("Rest it.")),
                               QuizTest::paragraph(5, QStringLiteral("Bake it."))});
}

EditWriter::Reply::Edit edit(QString block, QString action, QString markdown) {
    return {std::move(block), std::move(action), std::move(markdown)};
}

std::vector<QString> ids(const std::vector<Block>& blocks) {
    std::vector<QString> made;
    for (const Block& block : blocks) made.push_back(block.id);
    return made;
}

} // namespace

TEST(EditWriterBlocks, TargetsTheSelectionWithTwoBlocksAround) {
    const Document document = WriterTest::documentOf(std::vector<int>(6, 20));
    const ReadingPlan plan(document, ReadingPlan::Options(), false);
    auto tokenIn = [&](int block) {
        for (const auto& token : plan.tokens)
            if (token.block == block) return plan.indexOf(token);
        return -1;
    };
    const WordRange inThird{tokenIn(2), tokenIn(2) + 1, {}, {}, {}};
    const EditWriter::Blocks third = EditWriter::blocks(inThird, nullptr, plan);
    EXPECT_EQ(ids(third.targets), std::vector<QString>{"b3"});
    EXPECT_EQ(ids(third.context), (std::vector<QString>{"b1", "b2", "b4", "b5"}));

    const WordRange inFirst{0, 1, {}, {}, {}};
    EXPECT_EQ(ids(EditWriter::blocks(inFirst, nullptr, plan).context), (std::vector<QString>{"b2", "b3"}));

    const WordRange outside{0, int(plan.tokens.size()), {}, {}, {}};
    EXPECT_TRUE(EditWriter::blocks(outside, nullptr, plan).targets.empty());
}

TEST(EditWriterBlocks, ALongSectionOffersItsFirstForty) {
    const Document document = WriterTest::documentOf(std::vector<int>(50, 10));
    const ReadingPlan plan(document, ReadingPlan::Options{600, 150, 900}, false);
    ASSERT_EQ(plan.sections.size(), 1u);
    const EditWriter::Blocks chosen = EditWriter::blocks(std::nullopt, &plan.sections[0], plan);
    ASSERT_EQ(chosen.targets.size(), 40u);
    EXPECT_EQ(chosen.targets.back().id, QStringLiteral("b40"));
    EXPECT_EQ(ids(chosen.context), (std::vector<QString>{"b41", "b42"}));
}

TEST(EditWriterCheck, ProposesUsableEditsAndGivesEachOtherItsReason) {
    const Document document = listDocument();
    const std::vector<Block> targets(document.blocks.begin() + 1, document.blocks.begin() + 4);
    const QString thirteen = QStringList(13, QStringLiteral("Para.")).join(QStringLiteral("\n\n"));
    const QString twelve = QStringList(12, QStringLiteral("Para.")).join(QStringLiteral("\n\n"));
    const EditWriter::Reply reply{
        QStringLiteral("  Tightened the steps.\n"),
        {
            edit(" [B3] ", "replace", "- Knead the dough."),
            edit("b31", "replace", "Other."),
            edit("b9", "delete", ""),
            edit("b2", "Replace", "Now this."),
            edit("b2", "replace", ""),
            edit("b2", "replace", thirteen),
            edit("b4", "replace", "Rest it."),
            edit("b3", "delete", "anything"),
            edit("b2", "insert_after", twelve),
            edit("b2", "insert_after", "More."),
            edit("b2", "delete", "text kept from the model"),
            edit("b2", "delete", ""),
        }};
    const Date at{123};
    const EditWriter::Written written =
        EditWriter::checked(reply, QStringLiteral("tighten"), targets, document, at);

    EXPECT_EQ(written.why, QStringLiteral("Tightened the steps."));
    EXPECT_EQ(written.dropped, (std::vector<QString>{
                                   "not a block it was given: b31",
                                   "not a block it was given: b9",
                                   "not an action: Replace",
                                   "nothing to put in",
                                   "too many blocks",
                                   "changes nothing: b4",
                                   "a second change to b3",
                                   "a second change to b2",
                               }));
    ASSERT_EQ(written.proposals.size(), 4u);
    const BlockProposal& replaced = written.proposals[0];
    EXPECT_EQ(replaced.edit.action, BlockEdit::Action::replace);
    EXPECT_EQ(replaced.edit.block, QStringLiteral("b3"));
    ASSERT_EQ(replaced.edit.blocks.size(), 1u);
    EXPECT_EQ(replaced.edit.blocks[0].kind, Block::Kind::listItem(1, 2));
    EXPECT_EQ(replaced.before, document.blocks[2]);
    EXPECT_EQ(replaced.documentID, document.id);
    EXPECT_EQ(replaced.asked, QStringLiteral("tighten"));
    EXPECT_EQ(replaced.why, QStringLiteral("Tightened the steps."));
    EXPECT_EQ(replaced.createdAt, at);
    EXPECT_EQ(replaced.state, BlockProposal::State::pending) << "the record the thread stores, undecided";
    EXPECT_FALSE(replaced.change);
    EXPECT_EQ(written.proposals[1].edit.action, BlockEdit::Action::insert);
    EXPECT_EQ(written.proposals[1].edit.blocks.size(), 12u);
    EXPECT_EQ(written.proposals[2].edit.action, BlockEdit::Action::insert);
    EXPECT_EQ(written.proposals[3].edit, BlockEdit::delete_(QStringLiteral("b2")));
    EXPECT_NE(written.proposals[0].id, written.proposals[1].id);
}

TEST(EditWriterCheck, TheSameListItemAgainChangesNothing) {
    const Document document = listDocument();
    const std::vector<Block> targets{document.blocks[2]};
    const EditWriter::Reply reply{QString(), {edit("b3", "replace", "1. Mix the dough.")}};
    EXPECT_EQ(EditWriter::checked(reply, QStringLiteral("x"), targets, document, Date{}).dropped,
              std::vector<QString>{"changes nothing: b3"});
}

TEST(EditWriterCheck, BlocksPutInForOneInsideAnItemStayInIt) {
    Document document = listDocument();
    document.blocks.edit()[3].kind = Block::Kind::paragraph(1); // "Rest it." goes on with the item
    const std::vector<Block> targets{document.blocks[3]};
    const EditWriter::Reply reply{
        QString(),
        {edit("b4", "replace", "Rest it."), edit("b4", "insert_after", "> Covered.\n\n- a new item"),
         edit("b4", "replace", "Rest it *well*.\n\n```\nwait 1h\n```")}};
    const auto written = EditWriter::checked(reply, QStringLiteral("x"), targets, document, Date{});
    EXPECT_EQ(written.dropped, std::vector<QString>{"changes nothing: b4"});
    ASSERT_EQ(written.proposals.size(), 2u);
    const auto kinds = [](const BlockProposal& proposal) {
        std::vector<Block::Kind> made;
        for (const Block& block : proposal.edit.blocks) made.push_back(block.kind);
        return made;
    };
    EXPECT_EQ(kinds(written.proposals[0]),
              (std::vector<Block::Kind>{Block::Kind::quote(1), Block::Kind::listItem(0)}));
    EXPECT_EQ(kinds(written.proposals[1]),
              (std::vector<Block::Kind>{Block::Kind::paragraph(1), Block::Kind::code(std::nullopt, 1)}));
}

TEST(EditWriterSend, ShowsTheBlocksAndSendsNothingWithoutARequest) {
    const Document document = listDocument();
    const std::vector<Block> targets{document.blocks[2]};
    const std::vector<Block> context{document.blocks[1], document.blocks[3]};
    EditWriter writer(ModelConnection::apiKey(QStringLiteral("k")), QStringLiteral("m5"), nullptr);
    writer.now = [] { return Date{55}; };
    RecordedProvider provider({R"({"why":"Nothing to change.","edits":[]})"});

    EXPECT_EQ(writer.edits(provider, QStringLiteral(" \n"), targets, context, document), EditWriter::Written{});
    EXPECT_EQ(writer.edits(provider, QStringLiteral("x"), {}, context, document), EditWriter::Written{});
    EXPECT_TRUE(provider.requests.empty());

    const EditWriter::Written written = writer.edits(provider, QStringLiteral(" shorter "), targets, context, document);
    EXPECT_EQ(written.why, QStringLiteral("Nothing to change."));
    const ClaudeClientRequest& request = provider.requests.at(0);
    EXPECT_EQ(request.prompt, "Title: Steps\nThe reader asked: shorter\n\nBlocks you may change:\n[b3]\n" +
                                  BlockMarkdown::text(document.blocks[2]) +
                                  "\n\nAround them, to read only:\nThen this.\n\nRest it.\n");
    EXPECT_EQ(request.system.size(), 685);
    EXPECT_EQ(request.effort, QStringLiteral("medium"));
    EXPECT_EQ(request.maxTokens, 8000);
    EXPECT_EQ(request.timeout.count(), 240.0);
    EXPECT_TRUE(request.retriesTimeouts);
    EXPECT_EQ(EditWriter::schema()["properties"]["edits"]["items"]["properties"]["action"]["enum"],
              Json::parse(R"(["replace","insert_after","delete"])"));
}
