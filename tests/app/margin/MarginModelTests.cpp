/*
 * Drives a margin model through loading, gate checks, shutdown and display changes, and checks
 * what the ledger, the focus and the settings file then hold. Tests set host.route to choose what
 * the send gate answers, and put threads into the store to be loaded or straight into the ledger.
 * Loading and gate checks finish later, through the event loop, so a test waits for a condition
 * with waitFor before it looks at the result. The last test stands apart: it builds display
 * objects over settings files of its own and needs no margin.
 */
#include "app/margin/MarginTestSupport.h"

#include <sqlite3.h>
#include "canvas/PageSelection.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

// Work that records its task and ends without an outcome, as a request still out would.
MarginTask::Work recordTask(std::vector<MarginTask>& tasks) {
    // The co_return makes this a coroutine although it waits for nothing. The vector is captured
    // by reference, so a caller must declare it before the run and keep it alive.
    return [&tasks](MarginTask task) -> QCoro::Task<> {
        tasks.push_back(task);
        co_return;
    };
}

// A thread whose last message is the reader's question has no answer, so loading puts a hold on
// it. A further loadIfNeeded does nothing; a thread stored in the meantime appears after reload.
TEST_F(MarginModelTest, LoadingReadsTheStoreOnceAndHoldsUnansweredQuestions) {
    host.route = ModelConnection::claudeCode(ClaudeCode{"/usr/bin/true"});
    const MarginThread left = thread(Kind::ask, {MarginThread::Message::you("why?")});
    saveMarginThread(*store, left);
    margin->loadIfNeeded();
    ASSERT_TRUE(waitFor([&] { return inMargin(left.id) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return holdOf(left.id).has_value(); }));
    EXPECT_EQ(holdOf(left.id)->line().text, QStringLiteral("Not answered."));

    const MarginThread later = thread(Kind::ask, {MarginThread::Message::you("how?")});
    saveMarginThread(*store, later);
    margin->loadIfNeeded();
    QCoreApplication::processEvents();
    // A condition that cannot come true turns waitFor into a plain wait. It gives a second read
    // the time to show itself before its absence is checked.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(inMargin(later.id), nullptr) << "the store is read once";
    margin->reload();
    EXPECT_TRUE(waitFor([&] { return inMargin(later.id) != nullptr; }));
}

TEST_F(MarginModelTest, AQuestionHeldBecauseNothingMayBeSentKeepsItsReasonInAMarginMadeAgain) {
    const struct {
        MemoryHold hold;
        const char* line;
    } cases[] = {
        {MemoryHold::nothingConnected, "Nothing connected"},
        {MemoryHold::notSignedIn, "Claude Code is not signed in"},
        {MemoryHold::aiOff, "Read with AI is off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        host.route = c.hold;
        const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?")});
        margin->ledger().add(asked);
        margin->sendAsTask(asked.id, false);
        ASSERT_TRUE(waitFor([&] { return holdOf(asked.id) == MarginHold::blocked(c.hold); }));
        // The question has to be in the store before the model is replaced, because the new model
        // starts from what it reads there.
        storedThreads();

        // The margin of the document is made again (its tab reopened, the program started
        // again) while the gate still holds: the question says why, not merely that it was
        // not answered.
        margin = std::make_unique<MarginModel>(*session, display);
        margin->loadIfNeeded();
        // The thread and its hold are waited for one after the other, since the thread may appear
        // before the gate has given its reason.
        ASSERT_TRUE(waitFor([&] { return inMargin(asked.id) != nullptr; }));
        EXPECT_TRUE(waitFor([&] { return holdOf(asked.id) == MarginHold::blocked(c.hold); }));
        ASSERT_TRUE(holdOf(asked.id));
        EXPECT_EQ(holdOf(asked.id)->line().text, QString::fromLatin1(c.line));
        // Taking the question out again keeps the next case from finding it in the margin.
        margin->ledger().remove(asked.id);
        storedThreads();
    }
}

// A failed read still counts as the one read that loadIfNeeded makes, so the second call neither
// reads nor announces anything, and the thread already in the ledger survives.
TEST_F(MarginModelTest, AFailedReadIsToldOnceAndKeepsWhatTheLedgerHad) {
    const MarginThread kept = thread(Kind::ask, {MarginThread::Message::you("why?")});
    margin->ledger().add(kept);
    storedThreads();
    // Another connection takes the table away under the store.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.filePath("library.sqlite").toUtf8().constData(), &other), SQLITE_OK);
    // EXPECT and not ASSERT, so that a failing statement still reaches the close below.
    EXPECT_EQ(sqlite3_exec(other, "DROP TABLE margin_threads", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    margin->loadIfNeeded();
    ASSERT_TRUE(waitFor([&] { return !host.announced.isEmpty(); }));
    // The fixed text is compared as a prefix, which leaves room for details after it.
    EXPECT_TRUE(host.announced[0].startsWith(MarginModel::couldNotRead));
    EXPECT_NE(inMargin(kept.id), nullptr);
    margin->loadIfNeeded();
    waitFor([] { return false; }, 200);
    EXPECT_EQ(host.announced.size(), 1) << "only a reload tries again";
}

// Three threads meet the load: one from the store, one with a task running and one idle. The first
// comes in, the second stays and keeps working, and the third goes.
TEST_F(MarginModelTest, LoadingKeepsThreadsInHandAndDropsTheRest) {
    const MarginThread stored = thread(Kind::ask, {MarginThread::Message::you("why?"),
                                                   claudeSays(QStringLiteral("Because."))});
    saveMarginThread(*store, stored);
    const MarginThread busy = thread(Kind::explain);
    const MarginThread stray = thread(Kind::explain);
    margin->ledger().add(busy);
    margin->ledger().add(stray);
    std::vector<MarginTask> tasks;
    // The recorded work ends without an outcome, so the thread still counts as working when the
    // load arrives.
    margin->ledger().run(busy.id, recordTask(tasks));
    margin->loadIfNeeded();
    ASSERT_TRUE(waitFor([&] { return inMargin(stored.id) != nullptr; }));
    EXPECT_NE(inMargin(busy.id), nullptr);
    EXPECT_TRUE(isWorking(busy.id));
    EXPECT_EQ(inMargin(stray.id), nullptr);
    // This thread ends with an answer, so it gets no hold, unlike a stored question that stands
    // alone.
    EXPECT_EQ(holdOf(stored.id), std::nullopt);
}

// The argument of shutDown chooses what stays behind on a stopped question: with true it is held
// as unanswered, with false it has no activity left. In both cases the running task comes back
// cancelled and the gate's check is forgotten.
TEST_F(MarginModelTest, ShuttingDownHandsBackTheStoppedTasks) {
    for (const bool holding : {true, false}) {
        SCOPED_TRACE(holding);
        const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you("why?")});
        margin->ledger().add(asked);
        // Declared inside the loop, so tasks[0] is the task of the present case.
        std::vector<MarginTask> tasks;
        margin->ledger().run(asked.id, recordTask(tasks));
        host.route = MemoryHold::notSignedIn;
        margin->checkSend();
        ASSERT_TRUE(margin->sendChecked());

        const auto stopped = margin->shutDown(holding);
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0], tasks[0]);
        EXPECT_TRUE(stopped[0].isCancelled());
        EXPECT_FALSE(margin->sendChecked());
        if (holding)
            EXPECT_EQ(holdOf(asked.id), MarginHold::unanswered());
        else
            EXPECT_EQ(margin->ledger().activityOf(asked.id), nullptr);
        margin->ledger().remove(asked.id);
        storedThreads();
    }
}

// canSend needs three things at once: a gate that lets requests through, a margin that is not off,
// and the readWithClaude setting. The test takes them away one at a time.
TEST_F(MarginModelTest, TheGateDecidesWhetherTheMarginCouldSend) {
    settingsFile->setValue("readWithClaude", true);
    host.route = ModelConnection::claudeCode(ClaudeCode{"/usr/bin/true"});
    margin->checkSend();
    ASSERT_TRUE(waitFor([&] { return margin->couldSend(); }));
    EXPECT_TRUE(margin->canSend());

    display.setShow(MarginShow::off);
    EXPECT_FALSE(margin->canSend()) << "a hidden margin sends nothing";
    display.setShow(MarginShow::marks);
    // The setting is changed behind the model, and canSend answers with the new value at once,
    // with no new check of the gate.
    settingsFile->setValue("readWithClaude", false);
    EXPECT_FALSE(margin->canSend());
    // Put back to true so that the refusal below can come from the gate alone.
    settingsFile->setValue("readWithClaude", true);

    host.route = MemoryHold::aiOff;
    margin->checkSend();
    EXPECT_TRUE(waitFor([&] { return !margin->couldSend(); }));
    EXPECT_FALSE(margin->canSend());
}

TEST_F(MarginModelTest, TogglingTheMarginHidesAnyShownFormAndShowsTheFullMargin) {
    struct Case {
        MarginShow from;
        MarginShow to;
        QString stored;
    };
    // Toggling does not remember the marks. From marks it goes to off, and from off to the full
    // margin, so two toggles starting at marks end at margin.
    const std::vector<Case> cases{{MarginShow::marks, MarginShow::off, "off"},
                                  {MarginShow::margin, MarginShow::off, "off"},
                                  {MarginShow::off, MarginShow::margin, "margin"}};
    for (const Case& c : cases) {
        display.setShow(c.from);
        // A selection and an open chat give the toggle something to clear in every case, including
        // the one that shows the margin again.
        margin->page().setSelection(wordRange(plan, 3, 5));
        margin->setFocus({MarginFocus::Chat{}});
        margin->toggleMargin();
        EXPECT_EQ(display.show(), c.to);
        EXPECT_EQ(settingsFile->value("marginShow").toString(), c.stored);
        EXPECT_EQ(margin->focus(), MarginFocus{});
        EXPECT_FALSE(margin->page().selection());
    }
}

TEST_F(MarginModelTest, LeavingThePresenceSettingsReturnsToTheChatOnlyWhileShown) {
    struct Case {
        bool inChat;
        MarginShow show;
        MarginFocus after;
    };
    // The chat returns when the settings were opened from it and the margin stays visible. With
    // the margin off, or when they were opened from elsewhere, nothing is left open.
    const std::vector<Case> cases{{true, MarginShow::margin, {MarginFocus::Chat{}}},
                                  {true, MarginShow::off, {}},
                                  {false, MarginShow::marks, {}}};
    for (const Case& c : cases) {
        margin->setFocus({MarginFocus::Presence{c.inChat}});
        margin->setShow(c.show);
        EXPECT_EQ(margin->focus(), c.after);
    }
    margin->setFocus({MarginFocus::Presence{true}});
    // Choosing how the margin speaks leaves the settings in the same way as choosing how it shows.
    margin->setSpeak(MarginSpeak::reads);
    EXPECT_EQ(margin->focus(), MarginFocus{MarginFocus::Chat{}});
    EXPECT_EQ(settingsFile->value("marginSpeak").toString(), "reads");
}

TEST(MarginDisplay, ReadsItsSettingsStrictlyAndWritesEveryAssignment) {
    QTemporaryDir folder;
    struct Case {
        QVariant show;
        QVariant speak;
        MarginShow shown;
        MarginSpeak spoken;
    };
    // Values must match exactly: "Marks" and "read" fall back to margin and ask, as missing keys
    // do. The two settings are judged apart, so the unknown "hidden" does not spoil the valid
    // "reads" beside it.
    const std::vector<Case> cases{{{}, {}, MarginShow::margin, MarginSpeak::ask},
                                  {"Marks", "read", MarginShow::margin, MarginSpeak::ask},
                                  {"hidden", "reads", MarginShow::margin, MarginSpeak::reads},
                                  {"off", "ask", MarginShow::off, MarginSpeak::ask}};
    int file = 0;
    for (const Case& c : cases) {
        // A new file for each case, so no value carries over from the one before.
        auto settings = std::make_shared<QSettings>(folder.filePath(QString::number(++file)),
                                                    QSettings::IniFormat);
        // An invalid QVariant stands for a key that is absent from the file.
        if (c.show.isValid())
            settings->setValue("marginShow", c.show);
        if (c.speak.isValid())
            settings->setValue("marginSpeak", c.speak);
        MarginDisplay display(settings);
        EXPECT_EQ(display.show(), c.shown);
        EXPECT_EQ(display.speak(), c.spoken);
    }
    auto settings = std::make_shared<QSettings>(folder.filePath("again"), QSettings::IniFormat);
    MarginDisplay display(settings);
    int told = 0;
    QObject::connect(&display, &MarginDisplay::showChanged, [&told] { ++told; });
    display.setShow(MarginShow::off);
    // The key is removed without the display knowing. Assigning off again must still write it and
    // signal, which gives two signals; skipping an equal value would leave the file without the
    // key.
    settings->remove("marginShow");
    display.setShow(MarginShow::off);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(settings->value("marginShow").toString(), "off");
}

} // namespace
} // namespace lumera::testing
