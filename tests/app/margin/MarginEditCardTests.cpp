#include "app/margin/MarginTestSupport.h"

#include "margin/MarginEditCard.h"
#include "margin/MarginField.h"
#include "margin/MarginNote.h"
#include "margin/MarginStyles.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Typography.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace lumera::testing {
namespace {

using Piece = MarginEditCard::Piece;
using State = MarginEditCard::State;

Block freshParagraph(const QString& text) {
    Block block;
    block.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    block.runs = {Run{text}};
    return block;
}

BlockProposal proposal(BlockEdit edit, std::optional<Block> before = std::nullopt) {
    BlockProposal made;
    made.id = QUuid::createUuid();
    made.edit = std::move(edit);
    made.before = std::move(before);
    return made;
}

// The margin's side of the card, recording every call.
struct FakeEdits {
    State state = State::open;
    bool comparing = false;
    std::vector<Highlight> lost;
    QStringList calls;

    MarginEditCard::Calls make() {
        MarginEditCard::Calls made;
        made.state = [this](const BlockProposal&) { return state; };
        made.comparing = [this](const QUuid&) { return comparing; };
        made.lost = [this](const QUuid&) { return lost; };
        made.accept = [this](const QUuid&) { calls << QStringLiteral("accept"); };
        made.reject = [this](const QUuid&) { calls << QStringLiteral("reject"); };
        made.undo = [this](const QUuid&) { calls << QStringLiteral("undo"); };
        made.compare = [this](const QUuid&) { calls << QStringLiteral("compare"); };
        made.resolve = [this](const Highlight& h, const QUuid&, bool keep) {
            calls << (keep ? QStringLiteral("keep ") : QStringLiteral("remove ")) + h.text;
        };
        return made;
    }
};

TEST(MarginEditCardTest, NewWordsAreMarkedInOrderAndOverlapsOrOverrunsAreLeftPlain) {
    const Block block = freshParagraph(QStringLiteral("The ledger keeps every entry."));
    const struct {
        std::vector<TextRange> added;
        std::vector<Piece> pieces;
    } cases[] = {
        {{}, {{QStringLiteral("The ledger keeps every entry."), false}}},
        {{{4, 6}}, {{QStringLiteral("The "), false}, {QStringLiteral("ledger"), true},
                    {QStringLiteral(" keeps every entry."), false}}},
        {{{4, 6}, {8, 5}}, {{QStringLiteral("The "), false}, {QStringLiteral("ledger"), true},
                            {QStringLiteral(" keeps every entry."), false}}},
        {{{0, 3}, {20, 40}}, {{QStringLiteral("The"), true},
                              {QStringLiteral(" ledger keeps every entry."), false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(MarginEditCard::marked(block, c.added), c.pieces);

    Block image;
    image.kind.which = Block::Kind::Case::image;
    const auto pieces = MarginEditCard::marked(image, {{0, 2}});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].text, image.cardLabel());
}

TEST(MarginEditCardTest, EachStateShowsItsButtonsAndTheDimmedCardNone) {
    const Block old = freshParagraph(QStringLiteral("The ledger keeps entries."));
    Block replaced = freshParagraph(QStringLiteral("The ledger keeps every entry."));
    replaced.id = old.id;
    const BlockProposal replace = proposal(BlockEdit::replace(old.id, {replaced}), old);
    const BlockProposal insert = proposal(BlockEdit::insert({replaced}, old.id));
    const BlockProposal remove = proposal(BlockEdit::delete_(old.id), old);
    Highlight lost;
    lost.id = QUuid::createUuid();
    lost.text = QStringLiteral("keeps entries");
    const QStringList openTitles{"Accept", "Reject", "Compare"};
    const struct {
        BlockProposal edit;
        State state;
        NoteFold fold;
        QStringList titles;
    } cases[] = {
        {replace, State::open, NoteFold::folded, openTitles},
        {replace, State::open, NoteFold::open, openTitles},
        {remove, State::open, NoteFold::open, openTitles},
        {insert, State::open, NoteFold::open, {"Accept", "Reject"}},
        {replace, State::open, NoteFold::dim, {}},
        {replace, State::stale, NoteFold::folded, {"Dismiss"}},
        {replace, State::stale, NoteFold::dim, {}},
        {replace, State::accepted, NoteFold::open, {"Undo", "Remove", "Keep in Highlights"}},
        {replace, State::accepted, NoteFold::dim, {"Undo"}},
        {replace, State::rejected, NoteFold::open, {}},
    };
    for (const auto& c : cases) {
        FakeEdits edits;
        edits.state = c.state;
        edits.lost = {lost};
        MarginEditCard card(c.edit, QUuid::createUuid(), c.fold, edits.make());
        card.resize(300, 400);
        card.show();
        EXPECT_EQ(card.buttonTitles(), c.titles) << int(c.state) << " " << int(c.fold);
    }
}

TEST(MarginEditCardTest, ButtonsCallTheMarginForTheirThread) {
    const Block old = freshParagraph(QStringLiteral("Old words."));
    const BlockProposal remove = proposal(BlockEdit::delete_(old.id), old);
    FakeEdits edits;
    MarginEditCard open(remove, QUuid::createUuid(), NoteFold::open, edits.make());
    for (const QString title : {"Accept", "Reject", "Compare"}) EXPECT_TRUE(open.press(title));
    edits.comparing = true;
    MarginEditCard compared(remove, QUuid::createUuid(), NoteFold::open, edits.make());
    EXPECT_TRUE(compared.buttonTitles().contains(QStringLiteral("Comparing")));

    Highlight lost;
    lost.text = QStringLiteral("Old words");
    edits.state = State::accepted;
    edits.lost = {lost};
    MarginEditCard accepted(remove, QUuid::createUuid(), NoteFold::open, edits.make());
    for (const QString title : {"Undo", "Remove", "Keep in Highlights"}) EXPECT_TRUE(accepted.press(title));
    EXPECT_EQ(edits.calls, (QStringList{"accept", "reject", "compare", "undo", "remove Old words",
                                        "keep Old words"}));
}

TEST(MarginEditCardTest, TheSerifFollowsTheInterfaceSize) {
    Typography::shared().setInterfaceSize(15);
    EXPECT_EQ(MarginStyles::serif15().size, 17);
    EXPECT_EQ(MarginStyles::serif15().line, 25);
    EXPECT_EQ(MarginStyles::serif16().size, 18);
    EXPECT_EQ(MarginStyles::serif16().line, 27);
    Typography::shared().setInterfaceSize(13);
    EXPECT_EQ(MarginStyles::serif16().size, 16);
    EXPECT_EQ(MarginStyles::serif16().line, 23);
}

// A page of two blocks with a note whose proposal replaces the first.
class EditCardModelTest : public MarginModelTest {
protected:
    QWidget window;
    QUuid asked;

    EditCardModelTest() {
        doc = document({paragraph(QStringLiteral("b1"), QStringLiteral("The river floods every spring.")),
                        paragraph(QStringLiteral("b2"), QStringLiteral("Old bridges stand over it."))});
        entry = stored(doc);
        plan = ReadingPlan(doc, sectionSizes, true);
        session = openWithHost();
        margin = std::make_unique<MarginModel>(*session, display);
    }
    void SetUp() override {
        MarginModelTest::SetUp();
        BlockProposal edit;
        edit.id = QUuid::createUuid();
        edit.documentID = doc.id;
        edit.edit = BlockEdit::replace(QStringLiteral("b1"),
                                       {paragraph(QStringLiteral("n1"), QStringLiteral("The river floods each spring."))});
        edit.before = session->item().document.blocks[0];
        edit.createdAt = time->now();
        MarginThread asking = thread(MarginThread::Kind::change, {MarginThread::Message::you("shorter")}, 0, 1);
        margin->ledger().add(asking);
        margin->receiveEdits({edit}, QString(), asking.id, QStringLiteral("shorter"), MarginTask());
        asked = asking.id;
    }
    MarginEditCard* card() {
        const auto found = window.findChildren<MarginEditCard*>();
        return found.isEmpty() ? nullptr : found.last();
    }
    QString firstBlock() { return session->item().document.blocks.at(0).text(); }
};

TEST_F(EditCardModelTest, AcceptUndoAndRejectInTheNoteDriveTheMargin) {
    auto* note = new MarginNote(*margin, asked, &window);
    note->setGeometry(0, 0, 320, 400);
    window.show();
    margin->toggleNote(asked);
    QApplication::processEvents();
    ASSERT_NE(card(), nullptr);
    EXPECT_EQ(card()->buttonTitles(), (QStringList{"Accept", "Reject", "Compare"}));
    EXPECT_FALSE(note->writeBack()->isVisibleTo(note)) << "no reply box under a proposal";

    ASSERT_TRUE(card()->press(QStringLiteral("Compare")));
    QApplication::processEvents();
    EXPECT_EQ(margin->comparing(), asked);
    EXPECT_TRUE(card()->buttonTitles().contains(QStringLiteral("Comparing")));

    ASSERT_TRUE(card()->press(QStringLiteral("Accept")));
    ASSERT_TRUE(waitFor([&] { return firstBlock() == QStringLiteral("The river floods each spring."); }));
    ASSERT_TRUE(waitFor([&] { return card() && card()->buttonTitles() == QStringList{"Undo"}; }));

    ASSERT_TRUE(card()->press(QStringLiteral("Undo")));
    ASSERT_TRUE(waitFor([&] { return firstBlock() == QStringLiteral("The river floods every spring."); }));
    ASSERT_TRUE(waitFor([&] { return card() && card()->buttonTitles().contains(QStringLiteral("Accept")); }));

    ASSERT_TRUE(card()->press(QStringLiteral("Reject")));
    EXPECT_TRUE(waitFor([&] { return margin->ledger().thread(asked) == nullptr ||
                                     !margin->ledger().thread(asked)->edit() ||
                                     margin->ledger().thread(asked)->edit()->state ==
                                         BlockProposal::State::rejected; }));
    EXPECT_EQ(firstBlock(), QStringLiteral("The river floods every spring."));
}

// A picture of a note holding a proposal; only with LUMERA_CARD_SHOTS naming a folder.
TEST_F(EditCardModelTest, Shots) {
    const QString folder = qEnvironmentVariable("LUMERA_CARD_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set LUMERA_CARD_SHOTS to a folder";
    shootInBothThemes(folder, QStringLiteral("edit-note"), {360, 260}, {16, 16, 24, 16}, -1,
                      [&](QVBoxLayout& column) {
                          column.addWidget(new MarginNote(*margin, asked));
                          margin->setFocus({MarginFocus::Note{asked}});
                      });
}

// Pictures of the card for a person to look at; only with LUMERA_CARD_SHOTS naming a folder.
TEST(MarginEditCardTest, Shots) {
    const QString folder = qEnvironmentVariable("LUMERA_CARD_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "set LUMERA_CARD_SHOTS to a folder";
    Faces::registerBundledFonts();
    const Block old = freshParagraph(QStringLiteral("Each entry is written twice, once in the day book."));
    Block replaced = freshParagraph(
        QStringLiteral("Each entry is written twice: first in the day book, then in the ledger."));
    replaced.id = old.id;
    const BlockProposal replace = proposal(BlockEdit::replace(old.id, {replaced}), old);
    Highlight lost;
    lost.text = QStringLiteral("once in the day book");
    FakeEdits open, accepted, stale;
    accepted.state = State::accepted;
    accepted.lost = {lost};
    stale.state = State::stale;
    shootInBothThemes(folder, QStringLiteral("edit"), {360, 420}, {36, 16, 24, 16}, 28, [&](QVBoxLayout& column) {
        column.addWidget(new MarginEditCard(replace, QUuid::createUuid(), NoteFold::open, open.make()));
        column.addWidget(new MarginEditCard(replace, QUuid::createUuid(), NoteFold::open, accepted.make()));
        column.addWidget(new MarginEditCard(replace, QUuid::createUuid(), NoteFold::folded, stale.make()));
    });
}

} // namespace
} // namespace lumera::testing
