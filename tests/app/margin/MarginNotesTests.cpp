/*
 * Exercises what a reader does in the margin: opening and closing notes, highlighting, writing why
 * notes, enlarging figures, going back, and pointing at words. The tests call the model directly
 * and read the outcome from its focus, its drafts and what the host recorded. Focus is the state
 * they share: it names the one thing that is open. Highlighting takes two steps, because the model
 * first asks the host for the highlight and the why note opens when the session receives it, a
 * reply that storeToggled plays.
 */
#include "app/margin/MarginTestSupport.h"

#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

class MarginNotesTest : public MarginPageTest {
protected:
    // Appends to the threads already in the ledger, since setThreads replaces the list. The order
    // of the calls is therefore the order of the threads, which the hover and figure tests depend
    // on.
    MarginThread kept(Kind kind, std::vector<MarginThread::Message> messages, int first = 3, int last = 5) {
        MarginThread made = thread(kind, std::move(messages), first, last);
        auto threads = margin->ledger().threads();
        threads.push_back(made);
        margin->ledger().setThreads(threads);
        return made;
    }
    // What the app model does with a highlight the session asks for: stores it and hands the
    // session its document's highlights again.
    void storeToggled() {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_FALSE(host.toggled.empty());
        // set replaces the whole list, so the new highlights are added to a copy of the present
        // ones.
        auto highlights = session->highlights().all();
        for (const auto& made : host.toggled.back())
            highlights.push_back(made);
        session->highlights().set(highlights);
    }
};

TEST_F(MarginNotesTest, EscapeClosesWhatIsOpenAndOtherwiseLeavesTheKeyToTheHub) {
    const QUuid note = QUuid::createUuid();
    struct Case {
        const char* name;
        MarginFocus focus;
        bool selected;
        bool used;
        MarginFocus after;
    };
    // Escape undoes one layer at a time. With words selected in the chat, the first press clears
    // the words and leaves the chat open, and a second press, the last row, closes it. The menu
    // and its words go together in one press.
    const std::vector<Case> cases{
        {"nothing", {}, false, false, {}},
        {"words", {}, true, true, {}},
        {"the menu", {MarginFocus::Menu{120}}, true, true, {}},
        {"presence from the chat", {MarginFocus::Presence{true}}, false, true, {MarginFocus::Chat{}}},
        {"a note", {MarginFocus::Note{note}}, false, true, {}},
        {"the chat with words", {MarginFocus::Chat{}}, true, true, {MarginFocus::Chat{}}},
        {"the chat", {MarginFocus::Chat{}}, false, true, {}},
    };
    for (const Case& c : cases) {
        margin->setFocus(c.focus);
        margin->setAskDraft(QStringLiteral("draft"));
        // Rows without a selection rely on the row before having cleared its own.
        if (c.selected)
            margin->page().setSelection(wordRange(plan, 3, 5));
        EXPECT_EQ(margin->escape(), c.used) << c.name;
        EXPECT_EQ(margin->focus(), c.after) << c.name;
        EXPECT_FALSE(margin->page().selection()) << c.name;
    }
    margin->openPageFigure(0);
    EXPECT_FALSE(margin->pageFigure());
}

TEST_F(MarginNotesTest, HighlightingOpensTheWhyNoteOfTheNewHighlightOnly) {
    margin->page().setSelection(wordRange(plan, 3, 5));
    EXPECT_TRUE(margin->highlight());
    EXPECT_TRUE(margin->used());
    // The note opens here and not at highlight(), because it belongs to a highlight the session
    // must already hold.
    storeToggled();
    ASSERT_EQ(session->highlights().all().size(), 1u);
    const QUuid made = session->highlights().all()[0].id;
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Why{made}});
    margin->setWhyDraft(QStringLiteral("Because it matters"));
    margin->saveWhy();
    EXPECT_EQ(margin->focus(), MarginFocus{});
    // Saving closes the note at once, while the host may receive the words later, hence the wait.
    ASSERT_TRUE(waitFor([&] { return !host.whys.empty(); }));
    EXPECT_EQ(host.whys[0], (std::pair{made, std::optional<QString>("Because it matters")}));

    // Words already highlighted: the highlight goes and no why note opens.
    margin->page().setSelection(wordRange(plan, 3, 5));
    margin->highlight();
    // Plays the store's answer to a removal: a list with nothing new in it, which must not open a
    // note.
    session->highlights().set({});
    EXPECT_EQ(margin->focus(), MarginFocus{});

    // The call before used up the selection, so this one finds no words and shows a hint instead.
    margin->highlight();
    EXPECT_EQ(host.captured.last(), MarginModel::noWordsHint);
}

// Between Highlight and its why note opening (the store still busy with the highlight) the
// keys typed are the note's: they are its draft, and Return saves it as soon as it opens;
// Escape lets the note go. A note the store never brings gives the keys back to the page.
TEST_F(MarginNotesTest, KeysTypedBeforeTheWhyNoteOpensAreTheNotes) {
    using Ahead = MarginModel::AheadKey;
    EXPECT_FALSE(margin->whyComing());
    margin->page().setSelection(wordRange(plan, 3, 5));
    margin->highlight();
    EXPECT_TRUE(margin->whyComing());
    // The letters come one by one as "Tidex", erase takes off the x, and save ends the note, so
    // "Tide" is what the host must receive.
    for (const QChar typed : QStringLiteral("Tidex"))
        margin->typeAheadWhy(Ahead::text, QString(typed));
    margin->typeAheadWhy(Ahead::erase);
    margin->typeAheadWhy(Ahead::save);
    EXPECT_FALSE(margin->whyComing()) << "Return ends the note";
    storeToggled();
    const QUuid made = session->highlights().all()[0].id;
    ASSERT_TRUE(waitFor([&] { return !host.whys.empty(); }));
    EXPECT_EQ(host.whys[0], (std::pair{made, std::optional<QString>("Tide")}));
    EXPECT_EQ(margin->focus(), MarginFocus{});

    // Each part takes other words (7 to 9, then 11 to 12, then 0 to 1), because highlighting words
    // that are already highlighted would remove them.
    margin->page().setSelection(wordRange(plan, 7, 9));
    margin->highlight();
    margin->typeAheadWhy(Ahead::text, QStringLiteral("x"));
    margin->typeAheadWhy(Ahead::skip);
    EXPECT_FALSE(margin->whyComing());
    storeToggled();
    EXPECT_EQ(session->highlights().all().size(), 2u) << "the highlight stays";
    EXPECT_EQ(margin->focus(), MarginFocus{}) << "its note does not open";

    margin->page().setSelection(wordRange(plan, 11, 12));
    margin->highlight();
    margin->typeAheadWhy(Ahead::text, QStringLiteral("Because"));
    storeToggled();
    // Neither save nor skip was typed, so the note opens for further typing, with the early
    // letters as its draft.
    EXPECT_TRUE(margin->focus().is<MarginFocus::Why>());
    EXPECT_EQ(margin->whyDraft(), QStringLiteral("Because"));
    EXPECT_FALSE(margin->whyComing());
    // Closes the open note, so that the last part starts with none.
    margin->skipWhy();

    margin->page().setSelection(wordRange(plan, 0, 1));
    margin->highlight();
    // The clock moves on by 11 while no highlight comes back, which is longer than the model waits
    // for its store.
    time->stall(11);
    EXPECT_FALSE(margin->whyComing()) << "a store that gave up brings no note";
}

TEST_F(MarginNotesTest, AWhyNoteTheStoreRefusesComesBackWithItsText) {
    Highlight made;
    made.id = QUuid::createUuid();
    made.text = QStringLiteral("words");
    made.words = wordRange(plan, 3, 5);
    made.documentID = doc.id;
    made.why = QStringLiteral("old");
    session->highlights().set({made});
    // Editing starts from the stored words, so the draft is "old" before anything is typed.
    margin->editWhy(made.id);
    EXPECT_EQ(margin->whyDraft(), QStringLiteral("old"));
    // The refusal has to be set up before saveWhy, which hands the text to the host.
    host.whyStores = false;
    margin->setWhyDraft(QStringLiteral("typed with care"));
    margin->saveWhy();
    // The note closes on saving and opens again when the refusal arrives, with the typed text and
    // not the stored one.
    ASSERT_TRUE(waitFor([&] { return margin->focus().is<MarginFocus::Why>(); }));
    EXPECT_EQ(margin->whyDraft(), QStringLiteral("typed with care"));
    // Skipping also empties the draft, so the refused text cannot turn up in another note.
    margin->skipWhy();
    EXPECT_TRUE(margin->whyDraft().isEmpty());
    EXPECT_EQ(margin->focus(), MarginFocus{});
}

// Two threads carry a figure and the last one does not. This tells the fallback to the last thread
// with a figure apart from a fallback to the last thread.
TEST_F(MarginNotesTest, TheFigureKeyOpensTheOpenNotesFiguresOrTheLastShownOnes) {
    MarginThread::Message drawn = claudeSays(QStringLiteral("Drawn."));
    drawn.figures.push_back({QStringLiteral("F"), {}, {}, QStringLiteral("<p>x</p>"), {}});
    const MarginThread first = kept(Kind::draw, {drawn}, 3, 5);
    const MarginThread last = kept(Kind::draw, {drawn}, 7, 9);
    const MarginThread words = kept(Kind::ask, {MarginThread::Message::you("why?"), claudeSays("So.")}, 11, 12);
    margin->setFocus({MarginFocus::Note{words.id}});
    // The open note has no figure, so the key goes to the thread at words 7 to 9.
    margin->toggleLarger(false);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Larger{last.id}});
    // While a figure is already enlarged, true switches it to full size and does not close it. The
    // call with false then closes it from full size and returns to the note of its thread, not to
    // the note that was open at first.
    margin->toggleLarger(true);
    EXPECT_TRUE(margin->largerFull());
    margin->toggleLarger(false);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{last.id}});
    // An open note with a figure of its own wins over the later thread.
    margin->setFocus({MarginFocus::Note{first.id}});
    margin->toggleLarger(false);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Larger{first.id}});
}

TEST_F(MarginNotesTest, NotesOpenAndCloseByTheirCardOrMark) {
    const MarginThread note = kept(Kind::ask, {MarginThread::Message::you("why?")});
    margin->toggleNote(note.id);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{note.id}});
    margin->toggleNote(note.id);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    MarginThread chat = thread(Kind::chat, {MarginThread::Message::you("hi")});
    // A chat is tied to no words, so it has no range, and opening it as a note opens the chat.
    chat.range.reset();
    margin->openNote(chat);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
    display.setShow(MarginShow::off);
    margin->openNote(note);
    // The chat is still open from the step above: with the margin hidden, the note does not open
    // and the reader gets a hint.
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
    EXPECT_EQ(host.captured.last(), MarginModel::hiddenHint);
}

TEST_F(MarginNotesTest, TheBackButtonNamesWhereItGoes) {
    EXPECT_FALSE(margin->backLabel());
    // Sections are counted from 0 in the plan and from 1 in the label, so index 2 reads "section
    // 3".
    const int third = plan.sections[2].tokens.lower + 5;
    margin->setBackToken(third);
    EXPECT_EQ(margin->backLabel(), QStringLiteral("Back to section 3"));
    // A place 20 tokens past the visible words is named by its direction and not by a section.
    margin->setBackToken(margin->page().visibleTokens()->upper + 20);
    EXPECT_EQ(margin->backLabel(), QStringLiteral("Back down"));

    margin->setBackToken(third);
    margin->goBack();
    EXPECT_EQ(session->position(), third);
    EXPECT_FALSE(margin->backToken());
    const int position = session->position();
    // A token past the end of the plan cannot be gone to. Going back still uses it up, and the
    // reading position stays where it was.
    margin->setBackToken(int(plan.tokens.size()) + 3);
    margin->goBack();
    EXPECT_FALSE(margin->backToken());
    EXPECT_EQ(session->position(), position);
}

TEST_F(MarginNotesTest, HighlightedWordsCountOnTheSameTableRowOnly) {
    Highlight row;
    row.id = QUuid::createUuid();
    row.words = wordRange(plan, 40, 40, 2);
    row.documentID = doc.id;
    Highlight words;
    words.id = QUuid::createUuid();
    words.words = wordRange(plan, 3, 6);
    words.documentID = doc.id;
    session->highlights().set({row, words});
    // Token 40 is highlighted in row 2 alone. The same token in row 5 does not count, but a range
    // without a row matches any row. For plain words an overlap is enough: 5 to 9 meets the
    // highlight on 3 to 6, and 20 to 22 meets none.
    const std::vector<std::pair<WordRange, bool>> cases{
        {wordRange(plan, 40, 40, 2), true}, {wordRange(plan, 40, 40, 5), false},
        {wordRange(plan, 40, 40), true},    {wordRange(plan, 5, 9), true},
        {wordRange(plan, 20, 22), false}};
    for (const auto& [range, highlighted] : cases) {
        MarginThread probe = thread(Kind::ask);
        probe.range = range;
        EXPECT_EQ(margin->isHighlighted(probe), highlighted) << range.first << " row " << range.row.value_or(-1);
    }
}

TEST_F(MarginNotesTest, TheHoveredThreadIsTheFirstOnTheWordsAndAClickOnlyClosesTheAskBox) {
    const auto rects = margin->page().pageRects(5, 5);
    ASSERT_FALSE(rects.empty());
    // pageRects measures from the top of the page, while the pointer is given in the view, so the
    // scroll offset is taken off.
    const QPointF onWord = rects[0].center() - QPointF(0, margin->page().offset());
    // Word 5 lies in both threads, 3 to 6 and 5 to 8, so the order in the ledger decides.
    const MarginThread first = kept(Kind::ask, {MarginThread::Message::you("a")}, 3, 6);
    kept(Kind::ask, {MarginThread::Message::you("b")}, 5, 8);
    margin->movePointer(onWord);
    EXPECT_EQ(margin->hover(), first.id);
    margin->movePointer(std::nullopt);
    EXPECT_FALSE(margin->hover());

    margin->setFocus({MarginFocus::Asking{wordRange(plan, 3, 5), 100}});
    // The word under this click belongs to two threads, yet the click is spent on closing the ask
    // box: no note opens and no click is left pending.
    margin->pointerDown(1, onWord);
    margin->pointerUp(onWord);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_FALSE(margin->clickPending());

    // A tap with words selected clears the selection and leaves the chat open, the same order
    // Escape keeps.
    margin->page().setSelection(wordRange(plan, 3, 5));
    margin->setFocus({MarginFocus::Chat{}});
    margin->tapPage();
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
    EXPECT_FALSE(margin->page().selection());
}

TEST_F(MarginNotesTest, ADoubleClickSelectsAWordAndOpensTheMenuUnlessTheMarginIsHidden) {
    const auto rects = margin->page().pageRects(5, 5);
    ASSERT_FALSE(rects.empty());
    const QPointF onWord = rects[0].center() - QPointF(0, margin->page().offset());
    // The first argument is the number of clicks, so 2 makes this the second press of a double
    // click.
    margin->pointerDown(2, onWord);
    margin->pointerUp(onWord);
    ASSERT_TRUE(margin->focus().is<MarginFocus::Menu>());
    EXPECT_TRUE(margin->page().selection());

    // Both the menu and the selection are cleared, so the hidden margin must select the word by
    // itself.
    margin->setFocus({});
    margin->page().clearSelection();
    display.setShow(MarginShow::off);
    margin->pointerDown(2, onWord);
    margin->pointerUp(onWord);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_TRUE(margin->page().selection()) << "the words stay selected";
}

TEST_F(MarginNotesTest, TheCanvasReadsOutTheWordsShown) {
    const IndexRange shown = *margin->page().visibleTokens();
    // The upper end of the visible range is exclusive and quote takes the last word itself, hence
    // the minus one.
    EXPECT_EQ(margin->accessibilityText(), quote(plan, shown.lower, shown.upper - 1));
    // Without a layout there are no visible words, and the text must come out empty.
    margin->page().setLayout(std::nullopt);
    EXPECT_TRUE(margin->accessibilityText().isEmpty());
}

} // namespace
} // namespace lumera::testing
