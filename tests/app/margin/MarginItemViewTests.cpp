/*
 * Checks how single margin items look, speak and react in a plain window, without the column
 * around them. The fixture gives the session one highlight that carries a note, and each view gets
 * its parent and size from the same helper. A click or key goes into a view, and the outcome is
 * read from the margin's focus and whyDraft, from the notes that reach the host, or from a counter
 * in a callback. Motion is reduced beforehand so opacity can be read straight after a focus
 * change; the settling test turns motion back on first.
 */
#include "app/margin/MarginTestSupport.h"
#include "margin/MarginItemView.h"
#include "margin/MarginReadBeforeView.h"
#include "margin/MarginShapeOffer.h"
#include "margin/MarginWhy.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Pressable.h"
#include "style/Settle.h"
#include "style/WidgetEffect.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsEffect>
#include <QLineEdit>
#include <QTest>

namespace lumera::testing {
namespace {

// Of these focuses the ask box alone hides an item; an open or enlarged note dims it to 0.46, and
// the rest leave it at 1. The comparison is exact, so opacity must return these very values.
TEST(MarginItemViewLook, StepsBackForTheAskBoxAndOpenNotes) {
    const QUuid id = QUuid::createUuid();
    const std::vector<std::pair<MarginFocus, double>> cases{
        {{}, 1},
        {{MarginFocus::Asking{WordRange{}, 10}}, 0},
        {{MarginFocus::Note{id}}, 0.46},
        {{MarginFocus::Larger{id}}, 0.46},
        {{MarginFocus::Why{id}}, 1},
        {{MarginFocus::Menu{4}}, 1},
        {{MarginFocus::Presence{false}}, 1},
    };
    for (const auto& [focus, opacity] : cases)
        EXPECT_EQ(MarginItemView::opacity(focus), opacity);
}

TEST(MarginShapeOfferTitle, NamesTheShapeKind) {
    EXPECT_EQ(MarginShapeOffer::title("table"), "Draw as a table");
    EXPECT_EQ(MarginShapeOffer::title("steps"), "Draw as steps");
    EXPECT_EQ(MarginShapeOffer::title("chain"), "Draw as a chain");
}

// The window belongs to this class, so C++ destroys it, with the views parented to it, before the
// inherited margin those views refer to.
class MarginItemViewTest : public MarginPageTest {
protected:
    QWidget window;
    Highlight kept;

    void SetUp() override {
        MarginPageTest::SetUp();
        // This switch is shared by the whole process, so TearDown has to set it back or later
        // tests would run without motion.
        AppearanceState::shared().setReduceMotion(true);
        window.resize(500, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        kept.id = QUuid::createUuid();
        kept.documentID = doc.id;
        kept.words = wordRange(plan, 3, 5);
        kept.why = QStringLiteral("The whole argument turns on this");
        session->highlights().set({kept});
    }
    void TearDown() override { AppearanceState::shared().setReduceMotion(false); }
    // Passing the view to the window also passes ownership, which is why the tests create views
    // with new and don't delete them. The height follows from the fixed width of 300.
    template <class View> View* placed(View* view) {
        view->setParent(&window);
        view->setGeometry(20, 20, 300, view->heightForWidth(300));
        view->show();
        return view;
    }
    static void settle() {
        // Handling one event can post another, so a single pass might stop halfway through a
        // chain.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

TEST_F(MarginItemViewTest, AnItemFadesUnderTheAskBoxAndTakesNoClicksThere) {
    int drawn = 0;
    auto* item =
        placed(new MarginItemView(new MarginShapeOffer("steps", [&] { ++drawn; }), *margin, 0, false));
    auto* offer = static_cast<MarginShapeOffer*>(item->content());
    EXPECT_EQ(item->shownOpacity(), 1);
    // No event loop turn follows setFocus, so the new opacity and the mouse attribute must both be
    // in place when it returns.
    margin->setFocus({MarginFocus::Asking{wordRange(plan, 3, 5), 100}});
    EXPECT_EQ(item->shownOpacity(), 0);
    EXPECT_TRUE(item->testAttribute(Qt::WA_TransparentForMouseEvents));
    margin->setFocus({MarginFocus::Note{QUuid::createUuid()}});
    EXPECT_EQ(item->shownOpacity(), 0.46);
    EXPECT_FALSE(item->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The point is 4 pixels from the right edge, away from where a left-aligned title would start.
    QTest::mouseClick(offer, Qt::LeftButton, {}, QPoint(offer->width() - 4, 10));
    EXPECT_EQ(drawn, 1) << "the whole row takes the click";
    EXPECT_EQ(offer->accessibleDescription(),
              "Draws this section beside its words. Sends the section to Claude");
}

TEST_F(MarginItemViewTest, ItemsSettleInTurnExceptAWhyNoteOpenedStraightIntoItsEditor) {
    // Motion has to be on before the views are built, since a still item starts at full presence,
    // as the last lines of this test show. The final constructor argument is what makes the why
    // note skip settling: it gets no graphics effect at all.
    AppearanceState::shared().setReduceMotion(false);
    auto* later = placed(new MarginItemView(new MarginShapeOffer("table", {}), *margin, 1, false));
    auto* atOnce =
        placed(new MarginItemView(new MarginWhy(kept, true, *margin), *margin, 0, true));
    ASSERT_TRUE(later->graphicsEffect());
    EXPECT_LT(WidgetEffect::of(later).presence(), 1);
    EXPECT_DOUBLE_EQ(Settle::startAfter(1 + MarginItemView::settleOffset, 0), 0.18);
    EXPECT_EQ(atOnce->graphicsEffect(), nullptr);

    AppearanceState::shared().setReduceMotion(true);
    auto* still = placed(new MarginItemView(new MarginShapeOffer("chain", {}), *margin, 0, false));
    EXPECT_EQ(WidgetEffect::of(still).presence(), 1);
}

TEST_F(MarginItemViewTest, AnEarlierReadTellsWhenInWordsAndOpensOnAClick) {
    ReadBefore hit;
    hit.title = QStringLiteral("Notes on receipts");
    hit.quote = QStringLiteral("A duplicate receipt comes from a retried payment.");
    const Date now = Date::fromUnixSeconds(1'800'000'000);
    // 15 days are two full weeks and one day, which is worded as "2 weeks ago". The fixed time,
    // zone and locale keep that wording the same on any machine.
    hit.readAt = {now.sinceReference - 15 * 86400};
    int opened = 0;
    auto* view = placed(new MarginReadBeforeView(
        hit, [&] { return now; }, [&] { ++opened; }, nullptr, Calendar{"UTC", "en_US"}));
    EXPECT_EQ(view->ago(), "2 weeks ago");
    const Label12* kicker = view->findChild<Label12*>();
    ASSERT_TRUE(kicker);
    EXPECT_EQ(kicker->accessibleName(), "You read this · 2 weeks ago");
    EXPECT_EQ(view->accessibleName(),
              "You read this in Notes on receipts, 2 weeks ago. A duplicate receipt comes from a "
              "retried payment.");
    EXPECT_EQ(view->accessibleDescription(), "Opens it on the passage");
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() - 4, view->height() - 4));
    EXPECT_EQ(opened, 1);
}

TEST_F(MarginItemViewTest, TheWhyEditorKeeps140CharactersAndReturnSavesEscapeSkips) {
    // The margin enters the editing state first, so the view built next with editing set to true
    // agrees with it.
    margin->editWhy(kept.id);
    auto* why = placed(new MarginWhy(kept, true, *margin));
    ASSERT_TRUE(why->field());
    EXPECT_TRUE(why->field()->hasFocus()) << "the editor opens with the keys in it";
    EXPECT_EQ(why->field()->text(), *kept.why);
    EXPECT_EQ(why->field()->placeholderText(), "Why this?");

    // The kept note is 32 characters long and would use up part of the 140, so the field is
    // emptied before the limit is tried.
    why->field()->clear();
    const QString full(140, QChar('a'));
    QTest::keyClicks(why->field(), full + "b");
    EXPECT_EQ(margin->whyDraft(), full) << "the 141st character is refused";
    why->field()->clear();
    // Pasting takes another route into the field than typing, so the limit is tried on both: of
    // 200 characters the first 140 stay.
    QGuiApplication::clipboard()->setText(QString(200, QChar('c')));
    why->field()->paste();
    EXPECT_EQ(margin->whyDraft(), QString(140, QChar('c'))) << "a long paste keeps its start";

    QTest::keyClick(why->field(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_TRUE(host.whys.empty()) << "skipping stores nothing";

    // The same view is used again: editWhy reopens the note in the margin and setItem brings the
    // view back into editing.
    margin->editWhy(kept.id);
    why->setItem(kept, true);
    why->field()->clear();
    QTest::keyClick(why->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(margin->focus(), MarginFocus{});
    ASSERT_TRUE(waitFor([&] { return !host.whys.empty(); }));
    EXPECT_EQ(host.whys[0].first, kept.id);
    // Either no value or an empty string passes here; what matters is that an entry for this
    // highlight arrived, unlike after Escape.
    EXPECT_TRUE(host.whys[0].second.value_or(QString()).isEmpty())
        << "an empty note goes to the store, which clears the highlight's note";
}

TEST_F(MarginItemViewTest, AShownWhyNoteOpensItsEditorWhenClicked) {
    auto* why = placed(new MarginWhy(kept, false, *margin));
    EXPECT_EQ(why->field(), nullptr);
    ASSERT_TRUE(why->note());
    EXPECT_EQ(why->note()->accessibleName(), "Why: The whole argument turns on this");
    EXPECT_EQ(why->note()->accessibleDescription(), "Edits the line");
    // The click is judged by the margin's focus and draft. The test then calls setItem itself, in
    // the place of whoever owns the view, to turn the note into an editor.
    QTest::mouseClick(why->note(), Qt::LeftButton, {}, QPoint(why->note()->width() - 3, 4));
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Why{kept.id}});
    EXPECT_EQ(margin->whyDraft(), *kept.why);
    why->setItem(kept, true);
    ASSERT_TRUE(why->field());
    EXPECT_TRUE(why->field()->hasFocus());

    // Neither a note nor the editing flag is left, so the view must drop both child widgets it had
    // before.
    Highlight bare = kept;
    bare.why.reset();
    why->setItem(bare, false);
    EXPECT_EQ(why->note(), nullptr) << "without a note only the label stays";
    EXPECT_EQ(why->field(), nullptr);
}

} // namespace
} // namespace lumera::testing
