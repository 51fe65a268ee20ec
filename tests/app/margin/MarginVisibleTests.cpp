/*
 * Checks what the margin model makes of the page in view: which threads it lists and marks, which
 * notes lie out of view, where replies land and what page changes do to focus. The fixture lays
 * out a real page and sets the route to AI off, so a question that goes out ends as a hold. Tests
 * place threads by word position relative to the visible words, drive the model, and read its
 * state back. The host's routeAsks counter shows how often sending was checked.
 */
#include "app/margin/MarginTestSupport.h"

#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

class MarginVisibleTest : public MarginPageTest {
protected:
    void SetUp() override {
        // The base set-up must come first: it lays out the page that shown() relies on and sets
        // routeAsks back to 0.
        MarginPageTest::SetUp();
        host.route = MemoryHold::aiOff;
    }
    // Valid only once the page has a layout, as the optional is read unchecked.
    IndexRange shown() { return *margin->page().visibleTokens(); }
    MarginThread placed(Kind kind, int first, int last) {
        MarginThread made = thread(kind, {MarginThread::Message::you("why?")}, first, last);
        // setThreads replaces the whole list, so the new thread is added to a copy of the present
        // one and earlier threads stay. The returned thread is a copy too; later changes must be
        // read from the ledger.
        margin->ledger().setThreads([&] {
            auto threads = margin->ledger().threads();
            threads.push_back(made);
            return threads;
        }());
        return made;
    }
    // Delivers a reply as a request of the thread would.
    void replyTo(const QUuid& id) {
        // The ledger takes a reply together with a task, so a run is started just to obtain one.
        std::vector<MarginTask> tasks;
        margin->ledger().run(id, [&tasks](MarginTask task) -> QCoro::Task<> {
            tasks.push_back(task);
            co_return;
        });
        margin->ledger().deliver(claudeSays(QStringLiteral("So.")), id, tasks.back());
    }
    static std::vector<QUuid> ids(const std::vector<MarginThread>& threads) {
        std::vector<QUuid> out;
        for (const auto& thread : threads)
            out.push_back(thread.id);
        return out;
    }
};

TEST_F(MarginVisibleTest, ThePageShowsTheThreadsOnItsWordsUnlessTheChatIsOpen) {
    // Words 3 to 5 and the thread across the page's end must be separate places, which needs a
    // page of some length.
    ASSERT_GT(shown().count(), 10);
    const MarginThread here = placed(Kind::ask, 3, 5);
    const MarginThread across = placed(Kind::ask, shown().upper - 2, shown().upper + 5);
    const MarginThread later = placed(Kind::ask, int(plan.sections[2].tokens.lower) + 3,
                                      int(plan.sections[2].tokens.lower) + 5);
    EXPECT_EQ(ids(margin->pageThreads()), (std::vector<QUuid>{here.id, across.id}));
    EXPECT_EQ(ids(margin->markedThreads()), (std::vector<QUuid>{here.id, across.id}));
    EXPECT_EQ(ids(margin->visibleThreads()), (std::vector<QUuid>{here.id, across.id}));

    // Presence hides the threads only when it carries true; with false, the page lists them as it
    // does without any focus.
    const std::vector<std::pair<MarginFocus, std::size_t>> foci{
        {{MarginFocus::Chat{}}, 0}, {{MarginFocus::Presence{true}}, 0},
        {{MarginFocus::Presence{false}}, 2}, {{}, 2}};
    for (const auto& [focus, count] : foci) {
        margin->setFocus(focus);
        EXPECT_EQ(margin->visibleThreads().size(), count);
    }
    // The loop ended with no focus, which listed 2 threads, so an empty list now comes from the
    // display setting alone.
    display.setShow(MarginShow::off);
    EXPECT_TRUE(margin->visibleThreads().empty());
    EXPECT_FALSE(margin->showsNotes());
    EXPECT_EQ(margin->markedThreads().size(), 2u) << "marks follow the words, not the display";
    (void)later;
}

// With speaking set to ask, the note written while reading does not show, so its words bear no
// mark. The explain thread is marked although it was never put in the ledger: showsMark judges the
// thread it is given.
TEST_F(MarginVisibleTest, ANoteWrittenWhileReadingIsMarkedOnlyWhileItShows) {
    MarginThread note = thread(Kind::read, {claudeSays(QStringLiteral("Key."))}, 3, 5);
    note.guide = MarginThread::Guide::key;
    margin->ledger().setThreads({note});
    display.setSpeak(MarginSpeak::ask);
    EXPECT_FALSE(margin->showsMark(note));
    EXPECT_TRUE(margin->showsMark(thread(Kind::explain)));
}

TEST_F(MarginVisibleTest, NotesCountAsOffViewByTheirEdges) {
    const MarginThread note = placed(Kind::ask, 3, 5);
    const double lo = 100, hi = 500;
    struct Case {
        const char* name;
        std::optional<QRectF> frame;
        bool open;
        MarginModel::OffView expected;
    };
    // The expected lists are the notes above and those below a band from 100 to 500. A closed note
    // counts as above by its top, with about half a point of slack: 99.6 is in view, 99.4 is not.
    // An open note is judged by its lower edge: from -200, a height of 400 ends at 200 and is in
    // view, while 324 ends at 124, with only 24 left, and is above. A top at 476 counts as below.
    const std::vector<Case> cases{
        {"top 0.4 above", QRectF(0, lo - 0.4, 200, 60), false, {}},
        {"top 0.6 above", QRectF(0, lo - 0.6, 200, 60), false, {{note.id}, {}}},
        {"open, tall, cut off", QRectF(0, lo - 300, 200, 400), true, {}},
        {"open, 24 left", QRectF(0, lo - 300, 200, 324), true, {{note.id}, {}}},
        {"top in the last 24", QRectF(0, hi - 24, 200, 60), false, {{}, {note.id}}},
        {"not measured", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        // A frame left from the previous row would make the unmeasured note look measured.
        margin->noteFrames().clear();
        if (c.frame)
            margin->noteFrames()[note.id] = *c.frame;
        margin->setFocus(c.open ? MarginFocus{MarginFocus::Note{note.id}} : MarginFocus{});
        margin->updateOffView(std::pair{lo, hi});
        EXPECT_EQ(margin->offView(), c.expected) << c.name;
    }
}

TEST_F(MarginVisibleTest, ARepliesLandingOffThePageIsNoticedWithItsPlace) {
    const int third = plan.sections[2].tokens.lower;
    struct Case {
        const char* name;
        int first;
        std::optional<QString> label;
    };
    const std::vector<Case> cases{{"on the page", 3, std::nullopt},
                                  {"two sections on", third + 3, QStringLiteral("Reply in section 3")},
                                  {"below in this section", shown().upper + 40, QStringLiteral("Reply below")}};
    for (const Case& c : cases) {
        // Cleared in each row, so that a notice can only come from this row's reply.
        margin->setLandedOffPage(std::nullopt);
        const MarginThread made = placed(Kind::ask, c.first, c.first + 2);
        replyTo(made.id);
        if (c.label) {
            ASSERT_TRUE(margin->landedOffPage()) << c.name;
            EXPECT_EQ(margin->landedOffPage()->label, *c.label) << c.name;
        } else {
            EXPECT_FALSE(margin->landedOffPage()) << c.name;
        }
    }
    // The last row's notice is still up. Its id and the reading position are copied first, because
    // openLanded() clears the notice and the position is what backToken must afterwards return to.
    const QUuid landed = margin->landedOffPage()->id;
    const int position = session->position();
    margin->openLanded();
    EXPECT_FALSE(margin->landedOffPage());
    EXPECT_EQ(margin->backToken(), position);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Note{landed}});
}

TEST_F(MarginVisibleTest, AChatReplyLandsNowhereButSendsTheWaitingQuestion) {
    MarginThread chat = thread(Kind::chat, {MarginThread::Message::you("one"),
                                            MarginThread::Message::you("two")});
    // A chat belongs to no words, so its reply has no place on or off the page to report.
    chat.range.reset();
    margin->ledger().setThreads({chat});
    replyTo(chat.id);
    EXPECT_FALSE(margin->landedOffPage());
    ASSERT_EQ(margin->ledger().thread(chat.id)->messages.size(), 3u);
    // The next question goes out by itself after the reply, and its hold arrives later, hence the
    // wait. The one route check counted is for that question.
    EXPECT_TRUE(waitFor([&] { return holdOf(chat.id).has_value(); }))
        << "the waiting question went out and the gate held it";
    EXPECT_EQ(host.routeAsks, 1);
}

TEST_F(MarginVisibleTest, OffPageLabelsNameTheSectionOrTheSide) {
    // Another section is named by its number counted from 1 in two digits, so index 2 gives 03.
    // Within the same section the label names the side instead.
    const auto& inThird = plan.sentences[std::size_t(plan.sections[2].sentences.lower)];
    EXPECT_TRUE(margin->offPageLabel(inThird).startsWith(QStringLiteral("03 · ")));
    const int below = plan.sentenceOf(shown().upper + 40).value();
    EXPECT_EQ(margin->offPageLabel(plan.sentences[std::size_t(below)]),
              QStringLiteral("Below · ") + plan.label(plan.sections[0], 6));
    EXPECT_EQ(margin->pageKey(), QStringLiteral("0/%1").arg(session->shownTokens() ? session->shownTokens()->lower : 0));
}

TEST_F(MarginVisibleTest, APageChangeOpensAWaitingQuestionAndChecksSendingOnce) {
    // Word 4 is on the page, so the page change opens the question at once, over the whole
    // sentence and not just that word.
    margin->setPendingAsk(plan.sentenceOf(4));
    margin->pageDidChange();
    EXPECT_FALSE(margin->pendingAsk());
    ASSERT_TRUE(margin->focus().is<MarginFocus::Asking>());
    EXPECT_EQ(margin->focus().as<MarginFocus::Asking>()->range, *wordRange(plan, *plan.sentenceOf(4)));
    ASSERT_TRUE(margin->sendChecked()) << "the page laid out first checked sending";
    margin->pageDidChange();
    // A check would arrive late, so the test allows it 100 ms before trusting that the count is
    // still 0.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(host.routeAsks, 0) << "checked once";
    margin->shutDown(false);
    margin->pageDidChange();
    EXPECT_TRUE(waitFor([&] { return host.routeAsks == 1; })) << "and again after a shut-down";

    const int third = plan.sections[2].tokens.lower;
    margin->setPendingAsk(plan.sentenceOf(third));
    margin->pageDidChange();
    EXPECT_TRUE(margin->pendingAsk()) << "it waits until its sentence shows";
}

TEST_F(MarginVisibleTest, AMoveClosesEveryFocusButTheChat) {
    const MarginThread note = placed(Kind::ask, 3, 5);
    for (const auto& [focus, after] : {std::pair{MarginFocus{MarginFocus::Chat{}}, MarginFocus{MarginFocus::Chat{}}},
                                       std::pair{MarginFocus{MarginFocus::Note{note.id}}, MarginFocus{}}}) {
        // Selection, hover and cited sentence are set anew in each round, since the reset clears
        // them whichever focus is open.
        margin->page().setSelection(wordRange(plan, 3, 5));
        margin->setFocus(focus);
        margin->setHover(note.id);
        margin->setCiteSentence(2);
        margin->resetForMove();
        EXPECT_EQ(margin->focus(), after);
        EXPECT_FALSE(margin->page().selection());
        EXPECT_FALSE(margin->hover());
        EXPECT_FALSE(margin->citeSentence());
    }
}

TEST_F(MarginVisibleTest, BringingTheOpenNoteChangesNothingAndDotsBesideTheAskBoxCount) {
    const MarginThread note = placed(Kind::ask, 3, 5);
    margin->setFocus({MarginFocus::Note{note.id}});
    // The selection serves as a tell-tale: bringing a note that is already open must return
    // without clearing it.
    margin->page().setSelection(wordRange(plan, 7, 8));
    margin->bringNote(note.id);
    EXPECT_TRUE(margin->page().selection());

    margin->setFocus({MarginFocus::Asking{wordRange(plan, 3, 5), 100}});
    margin->setAskFrame(QRectF(0, 100, 300, 80));
    // The box spans 100 to 180 and reaches 8 further each way, so dot centres from 92 to 188
    // count, ends included. Each dot is 10 high and starts 5 above its centre.
    for (const auto& [middle, under] : {std::pair{92.0, true}, std::pair{188.0, true},
                                        std::pair{91.0, false}, std::pair{189.5, false}}) {
        margin->setDots({{note.id, QRectF(0, middle - 5, 10, 10)}});
        EXPECT_EQ(margin->isUnderAskBox(note.id), under) << middle;
    }
}

TEST_F(MarginVisibleTest, RemovingTheOpenThreadClosesItsNote) {
    const MarginThread note = placed(Kind::ask, 3, 5);
    // Uses the larger view, not the plain note, as removal must close any focus that points at the
    // thread, or it would name one the ledger no longer holds.
    margin->setFocus({MarginFocus::Larger{note.id}});
    margin->removeThread(note.id);
    EXPECT_EQ(margin->focus(), MarginFocus{});
    EXPECT_EQ(inMargin(note.id), nullptr);
}

} // namespace
} // namespace lumera::testing
