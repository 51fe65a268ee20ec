#include "app/margin/MarginTestSupport.h"

#include "Quiz/FakeClaudeProgram.h"
#include "Reading/WordDiff.h"
#include "margin/MarginHead.h"
#include "margin/MarginHeadButton.h"

#include <QTest>

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;
using State = MarginModel::EditState;

Document river() {
    return document({paragraph(QStringLiteral("b1"), QStringLiteral("The river floods every spring. Boats wait.")),
                     paragraph(QStringLiteral("b2"), QStringLiteral("Old bridges stand over it.")),
                     codeBlock(QStringLiteral("b3"), QStringLiteral("let water = 1")),
                     paragraph(QStringLiteral("b4"), QStringLiteral("Gulls keep the bridges white.")),
                     paragraph(QStringLiteral("b5"), QStringLiteral("The gate key is AKIAABCDEFGHIJKLMNOP."))});
}

class MarginEditsTest : public MarginModelTest {
protected:
    MarginEditsTest() {
        doc = river();
        entry = stored(doc);
        plan = ReadingPlan(doc, sectionSizes, true);
        session = openWithHost();
        margin = std::make_unique<MarginModel>(*session, display);
    }

    const Block& block(const QString& id) const {
        for (const Block& held : session->item().document.blocks)
            if (held.id == id)
                return held;
        throw std::logic_error("no such block");
    }
    BlockProposal replacing(const QString& id, const QString& text) const {
        BlockProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.documentID = doc.id;
        proposal.edit = BlockEdit::replace(id, {paragraph(QStringLiteral("new-") + id, text)});
        proposal.before = block(id);
        proposal.asked = QStringLiteral("shorter");
        proposal.createdAt = time->now();
        return proposal;
    }
    BlockProposal deleting(const QString& id) const {
        BlockProposal proposal = replacing(id, {});
        proposal.edit = BlockEdit::delete_(id);
        return proposal;
    }
    // A change thread on the block's words holding the proposal, as the edit road lands it.
    QUuid proposed(const BlockProposal& proposal) {
        MarginThread made = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))});
        margin->ledger().add(made);
        margin->receiveEdits({proposal}, QString(), made.id, QStringLiteral("shorter"), MarginTask());
        return made.id;
    }
    std::optional<BlockProposal> editOf(const QUuid& id) { return inMargin(id)->edit(); }
    bool accepted(const QUuid& id) {
        return waitFor([&] { return editOf(id)->state == BlockProposal::State::accepted; });
    }
};

TEST_F(MarginEditsTest, TheFirstProposalLandsInTheAskingThreadAndEachFurtherOneInItsOwn) {
    MarginThread asking = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))}, 0, 1);
    margin->ledger().add(asking);
    BlockProposal lost = replacing(QStringLiteral("b2"), QStringLiteral("x"));
    lost.edit.block = QStringLiteral("gone");
    margin->receiveEdits({replacing(QStringLiteral("b2"), QStringLiteral("Bridges stand.")),
                          replacing(QStringLiteral("b4"), QStringLiteral("Gulls whiten them.")), lost},
                         QStringLiteral("Shorter."), asking.id, QStringLiteral("shorter"), MarginTask());

    const MarginThread* first = inMargin(asking.id);
    ASSERT_EQ(first->messages.size(), 2u);
    ASSERT_TRUE(first->edit());
    EXPECT_EQ(first->range->quote, QStringLiteral("Old bridges stand over it."))
        << "the asking thread moves onto the block its proposal changes";
    EXPECT_TRUE(first->messages[1].sentences.empty()) << "the reason is not shown beside proposals";

    const auto& threads = margin->ledger().threads();
    ASSERT_EQ(threads.size(), 2u) << "the proposal of a block the plan lacks is dropped";
    const MarginThread& second = threads.back();
    EXPECT_EQ(second.kind, Kind::change);
    EXPECT_EQ(second.range->quote, QStringLiteral("Gulls keep the bridges white."));
    ASSERT_EQ(second.messages.size(), 2u);
    EXPECT_EQ(second.messages[0].text, QStringLiteral("shorter"));
    EXPECT_EQ(second.edit()->edit.block, QStringLiteral("b4"));
    const auto stored = storedThreads();
    EXPECT_EQ(stored.size(), 2u) << "both threads are saved";
}

TEST_F(MarginEditsTest, NoProposalLeavesTheReasonOrNothingToChange) {
    for (const QString& why : {QString(), QStringLiteral("It reads well as it is.")}) {
        MarginThread asking = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))});
        margin->ledger().add(asking);
        margin->receiveEdits({}, why, asking.id, QStringLiteral("shorter"), MarginTask());
        const MarginThread::Message& reply = inMargin(asking.id)->messages.back();
        EXPECT_EQ(reply.who, MarginThread::Message::Who::claude);
        EXPECT_EQ(reply.notFound, why.isEmpty());
        EXPECT_EQ(reply.sentences.size(), why.isEmpty() ? 0u : 1u);
        EXPECT_FALSE(reply.edit);
    }
}

TEST_F(MarginEditsTest, AcceptingOneProposalOfABlockLeavesTheOtherStaleAndAcceptAllSaysSo) {
    const QUuid first = proposed(replacing(QStringLiteral("b2"), QStringLiteral("Bridges stand.")));
    const QUuid second = proposed(replacing(QStringLiteral("b2"), QStringLiteral("The bridges are old.")));
    ASSERT_EQ(margin->pendingEdits().size(), 2u);
    EXPECT_EQ(margin->editState(*editOf(second)), State::open);

    margin->acceptAll();
    ASSERT_TRUE(accepted(first));
    EXPECT_TRUE(waitFor([&] { return host.announced.contains(QStringLiteral("The text changed since. Ask again")); }));
    EXPECT_EQ(editOf(second)->state, BlockProposal::State::pending);
    EXPECT_EQ(margin->editState(*editOf(second)), State::stale);
    EXPECT_TRUE(margin->pendingEdits().empty()) << "a proposal that no longer stands waits for nothing";
    EXPECT_EQ(block(QStringLiteral("b2")).text(), QStringLiteral("Bridges stand.")) << "the block keeps its id";
    EXPECT_EQ(inMargin(first)->range->quote, QStringLiteral("Bridges stand.")) << "anchored on the new block";
    const auto stored = storedThreads();
    const auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& t) { return t.id == first; });
    ASSERT_NE(found, stored.end());
    EXPECT_EQ(found->edit()->state, BlockProposal::State::accepted) << "the decision is stored with the thread";
}

TEST_F(MarginEditsTest, TheHeadOffersAcceptAllWhileTwoProposalsWaitAndAcceptsThemInTurn) {
    QWidget window;
    auto* head = new MarginHead(*margin, &window);
    head->setGeometry(0, 10, 336, int(MarginHead::barHeight));
    window.show();
    const QUuid first = proposed(replacing(QStringLiteral("b2"), QStringLiteral("Bridges stand.")));
    EXPECT_FALSE(head->acceptButton()->isVisible()) << "one proposal is accepted on its own card";
    const QUuid second = proposed(replacing(QStringLiteral("b4"), QStringLiteral("Gulls whiten them.")));
    ASSERT_TRUE(head->acceptButton()->isVisible());
    EXPECT_EQ(head->acceptButton()->textColor(), Palette::color(Palette::claude));

    QWidget* accept = head->acceptButton();
    QTest::mouseClick(accept, Qt::LeftButton, {}, QPoint(accept->width() / 2, accept->height() / 2));
    ASSERT_TRUE(accepted(first));
    ASSERT_TRUE(accepted(second));
    EXPECT_EQ(block(QStringLiteral("b4")).text(), QStringLiteral("Gulls whiten them."));
    EXPECT_FALSE(head->acceptButton()->isVisible()) << "nothing waits any more";
}

TEST_F(MarginEditsTest, UndoBringsTheWordsAndTheLostHighlightsBack) {
    Highlight only;
    only.id = QUuid::createUuid();
    only.words = wordRange(session->plan(), QStringLiteral("b2"));
    only.text = only.words->quote;
    session->highlights().set({only});
    const QUuid id = proposed(deleting(QStringLiteral("b2")));
    margin->acceptEdit(id);
    ASSERT_TRUE(accepted(id));
    ASSERT_EQ(margin->lostHighlights().count(id), 1u);
    EXPECT_EQ(margin->lostHighlights().at(id).front().id, only.id);

    margin->undoEdit(id);
    ASSERT_TRUE(waitFor([&] { return editOf(id)->state == BlockProposal::State::pending; }));
    EXPECT_TRUE(margin->lostHighlights().empty());
    EXPECT_EQ(block(QStringLiteral("b2")).text(), QStringLiteral("Old bridges stand over it."));
}

TEST_F(MarginEditsTest, RemovingOrKeepingALostHighlightEmptiesItsList) {
    Highlight first;
    first.id = QUuid::createUuid();
    first.words = wordRange(session->plan(), QStringLiteral("b2"));
    Highlight second = first;
    second.id = QUuid::createUuid();
    session->highlights().set({first, second});
    const QUuid id = proposed(deleting(QStringLiteral("b2")));
    margin->acceptEdit(id);
    ASSERT_TRUE(accepted(id));
    ASSERT_EQ(margin->lostHighlights().at(id).size(), 2u);

    margin->resolveLostHighlight(first, id, false);
    ASSERT_EQ(host.toggled.size(), 1u) << "Remove takes the highlight out of the library";
    EXPECT_EQ(host.toggled.front().front().id, first.id);
    margin->resolveLostHighlight(second, id, true);
    EXPECT_EQ(host.toggled.size(), 1u) << "Keep in Highlights leaves it stored";
    EXPECT_TRUE(margin->lostHighlights().empty());
}

TEST_F(MarginEditsTest, AnUndoAgainstChangedBlocksKeepsTheEditAccepted) {
    const QUuid id = proposed(replacing(QStringLiteral("b2"), QStringLiteral("Bridges stand.")));
    margin->acceptEdit(id);
    ASSERT_TRUE(accepted(id));
    const QUuid later = proposed(replacing(QStringLiteral("b2"), QStringLiteral("Bridges.")));
    margin->acceptEdit(later);
    ASSERT_TRUE(accepted(later));
    margin->undoEdit(id);
    EXPECT_TRUE(host.announced.contains(QStringLiteral("The text changed since. Nothing was undone")));
    EXPECT_EQ(editOf(id)->state, BlockProposal::State::accepted);
}

TEST_F(MarginEditsTest, ComparingMarksWhatTheProposalTakesAway) {
    const QUuid replaced = proposed(replacing(QStringLiteral("b1"), QStringLiteral("The river floods each spring. Boats wait.")));
    margin->toggleCompare(replaced);
    const auto ranges = margin->comparedRanges();
    ASSERT_EQ(ranges.size(), 1u) << "a paragraph is compared word by word";
    EXPECT_EQ(ranges.front().quote, QStringLiteral("every"));
    EXPECT_EQ(margin->marks().compared, ranges) << "the page strikes the same words";

    const QUuid removal = proposed(deleting(QStringLiteral("b4")));
    margin->toggleCompare(removal);
    ASSERT_EQ(margin->comparedRanges().size(), 1u);
    EXPECT_EQ(margin->comparedRanges().front(), *wordRange(session->plan(), QStringLiteral("b4")))
        << "a deleted block goes whole";

    BlockProposal insertion = replacing(QStringLiteral("b2"), QStringLiteral("New words."));
    insertion.edit = BlockEdit::insert({paragraph(QStringLiteral("n1"), QStringLiteral("New words."))},
                                       QStringLiteral("b2"));
    insertion.before.reset();
    const QUuid inserted = proposed(insertion);
    margin->toggleCompare(inserted);
    EXPECT_TRUE(margin->comparedRanges().empty()) << "an insertion takes nothing away";
    margin->toggleCompare(inserted);
    EXPECT_EQ(margin->comparing(), std::nullopt);

    margin->toggleCompare(replaced);
    margin->acceptEdit(replaced);
    ASSERT_TRUE(accepted(replaced));
    EXPECT_EQ(margin->comparing(), std::nullopt) << "accepting ends the comparison";
    margin->rejectEdit(removal);
    EXPECT_EQ(inMargin(removal), nullptr) << "a rejected proposal goes with its thread";
}

TEST_F(MarginEditsTest, TheEditRoadAsksForTheBlocksUnderTheWordsAndLandsTheProposal) {
    settingsFile->setValue("readWithClaude", true);
    const std::string reply =
        R"({"why":"Shorter.","edits":[{"block":"b2","action":"replace","markdown":"Bridges stand."}]})";
    QuizTest::FakeClaudeProgram claude(reply);
    host.route = claude.connection();
    MarginThread asking = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))});
    asking.range = wordRange(session->plan(), QStringLiteral("b2"));
    margin->ledger().add(asking);
    margin->sendAsTask(asking.id, false);
    ASSERT_TRUE(waitFor([&] { return inMargin(asking.id)->edit().has_value(); }, 20000));
    EXPECT_EQ(claude.runs(), 1);
    EXPECT_TRUE(claude.input().contains("Old bridges stand over it."));
    EXPECT_EQ(margin->editState(*editOf(asking.id)), State::open);

    MarginThread secret = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))});
    secret.range = wordRange(session->plan(), QStringLiteral("b5"));
    margin->ledger().add(secret);
    margin->sendAsTask(secret.id, false);
    ASSERT_TRUE(waitFor([&] { return !isWorking(secret.id); }, 20000));
    ASSERT_TRUE(holdOf(secret.id));
    EXPECT_TRUE(holdOf(secret.id)->line().text.endsWith(QStringLiteral(" in this text. Not sent.")))
        << "a credential in the blocks holds the request: " << holdOf(secret.id)->line().text.toStdString();
    EXPECT_EQ(claude.runs(), 1);

    MarginThread nowhere = thread(Kind::change, {MarginThread::Message::you(QStringLiteral("shorter"))});
    nowhere.range.reset();
    margin->ledger().add(nowhere);
    margin->sendAsTask(nowhere.id, false);
    ASSERT_TRUE(waitFor([&] { return !isWorking(nowhere.id); }));
    EXPECT_EQ(holdOf(nowhere.id), MarginHold::unanswered()) << "a road with no words ends in a hold line";
    EXPECT_EQ(claude.runs(), 1);
}

} // namespace
} // namespace lumera::testing
