// The reading session as a hub tab, and the time left in a document.

#include "../reader/FakeReaderHost.h"
#include "../reader/ReaderTestSupport.h"
#include "canvas/PageClipboard.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionReader.h"
#include "hub/ReadingTab.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginThreads.h"
#include "panes/ReadingColumn.h"
#include "panes/TimeLeft.h"

#include <QClipboard>
#include <QGuiApplication>

namespace lumera::testing {
namespace {

// Opens tabs on documents that are in the store and counts the saves that pass through the tab's
// callback, so a test can check both what was stored and how often.
class ReadingTabTest : public ReaderStoreTest {
protected:
    // Handed to the tabs by pointer. As a member of the base fixture it outlives the tabs a test
    // holds and the one kept by the derived fixture.
    MarginDisplay display{settingsFile};

    std::unique_ptr<ReadingTab> openTab(const Document& document, int wpm = 300) {
        // Stored first, so that the tests can later load the same document from the store by its
        // id.
        const LibraryEntry entry = stored(document);
        auto tab = std::make_unique<ReadingTab>(entry, wpm, time, ReaderSettings(settingsFile),
                                                &display);
        // The tab does not write to the store itself here; saving depends on this callback being
        // set.
        tab->setOnSave([this](const LibraryEntry& saved) {
            ++saves;
            store->save(saved);
        });
        return tab;
    }
};

TEST_F(ReadingTabTest, TheHubCountsSectionsFromTheFirstToken) {
    auto tab = openTab(sectionedDocument());
    EXPECT_EQ(tab->sectionAtPosition(), std::nullopt) << "position 0 holds no section for the hub";
    tab->session().goToSection(2);
    EXPECT_EQ(tab->sectionAtPosition(), 2);
    tab->session().goToSection(0);
    // Going to section 0 lands on its first token, which counts as no section. One token further
    // in, the hub reports section 0.
    tab->session().go(1);
    EXPECT_EQ(tab->sectionAtPosition(), 0);
}

TEST_F(ReadingTabTest, KeysOpenSetTwiceStaysOpen) {
    auto tab = openTab(sectionedDocument());
    tab->session().setKeysOpen(true);
    tab->session().setKeysOpen(true);
    EXPECT_TRUE(tab->session().keysOpen()) << "setting the same value twice does not toggle back";
    tab->session().setKeysOpen(false);
    EXPECT_FALSE(tab->session().keysOpen());
}

TEST_F(ReadingTabTest, CopyAndHighlightTakeTheWordsSelectedOnThePage) {
    auto tab = openTab(sectionedDocument());
    FakeReaderHost host(*store);
    tab->setHost(&host);
    tab->session().goToSection(1);
    ASSERT_EQ(tab->session().screen(), ReaderSession::Screen::page);
    EXPECT_FALSE(tab->session().highlights().copySelection()) << "no page is drawn";

    // Creating the page view is enough for the session to find it; the failure just below is
    // therefore about the missing selection and no longer about a missing page.
    auto reader = std::make_unique<SectionReader>(&tab->session());
    EXPECT_FALSE(tab->session().highlights().copySelection()) << "nothing is selected";
    const ReadingPlan& plan = tab->session().plan();
    const int first = plan.sections[1].tokens.lower;
    const WordRange words = wordRange(plan, first, first + 2);
    reader->page()->setSelection(words);

    // Were a test sink in use, the copied text would go there and the system clipboard checked
    // below would say nothing.
    ASSERT_FALSE(PageClipboard::usesTestSink());
    // A known text, so that words left on the clipboard by something else cannot pass for a
    // successful copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    EXPECT_TRUE(tab->session().highlights().copySelection());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), words.quote);

    EXPECT_TRUE(tab->session().highlights().highlightHere());
    // One call with one range in it: the highlight is handed to the host once and is not split
    // into words.
    ASSERT_EQ(host.toggled.size(), 1u);
    ASSERT_EQ(host.toggled.front().size(), 1u);
    EXPECT_EQ(host.toggled.front().front().text, words.quote);

    // Once the page view is gone, its selection is no longer there to copy.
    reader.reset();
    EXPECT_FALSE(tab->session().highlights().copySelection());
}

TEST_F(ReadingTabTest, SavesGoThroughTheHubsCallbackWithTheKeptFlags) {
    auto tab = openTab(sectionedDocument());
    tab->session().goToSection(1);
    // Stands for a change the library makes while the tab is open. Saving has to join two sources:
    // the position from the session and this flag from the item set on the tab.
    LibraryEntry changed = tab->item();
    changed.document.secretsConfirmed = true;
    tab->setItem(changed);
    tab->save();
    const auto stored = store->loadEntry(tab->item().document.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->position, tab->session().plan().sections[1].tokens.lower);
    EXPECT_EQ(stored->document.secretsConfirmed, std::optional<bool>(true))
        << "the session's own copy does not write the library's change back";

    tab->setOnSave(nullptr);
    // Counted after the callback is cleared, so the saves made earlier in the test do not matter.
    const int before = saves;
    tab->session().goToSection(2);
    tab->save();
    EXPECT_EQ(saves, before) << "a cleared callback stores nothing";
}

TEST_F(ReadingTabTest, ADroppedTabStoresItsPlaceAndClosingToldTheHubOnce) {
    const Document document = sectionedDocument();
    int closed = 0;
    {
        // Leaves scope without close being called. The place is still stored, but the close
        // callback stays silent because it belongs to close alone.
        auto tab = openTab(document);
        tab->session().goToSection(2);
        tab->onClose = [&closed] { ++closed; };
    }
    EXPECT_EQ(closed, 0);
    const auto stored = store->loadEntry(document.id);
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->position, 0) << "dropping the tab kept the reader's place";

    auto tab = openTab(document);
    tab->onClose = [&closed] { ++closed; };
    tab->close();
    // A second close is harmless: the hub is told once, not twice.
    tab->close();
    EXPECT_EQ(closed, 1);
}

// A tab on its second section with the page laid out through the margin's own selection.
class ReadingTabMarginTest : public ReadingTabTest {
protected:
    // Runs before SetUp and relies on what the base classes have already built.
    std::unique_ptr<ReadingTab> tab = openTab(sectionedDocument());
    FakeReaderHost host{*store};
    // Declared last so that it is destroyed first, as it points into the tab's session and margin.
    std::unique_ptr<SectionReader> reader;

    void SetUp() override {
        tab->setHost(&host);
        tab->session().goToSection(1);
        tab->session().setPaneSize({800, 600});
        // Uses the margin's own selection object, so that words selected through the margin are
        // the same ones the drawn page shows and the margin's keys act on.
        reader = std::make_unique<SectionReader>(&tab->session(), &tab->margin().page());
        reader->canvas()->setMargin(&tab->margin());
        reader->canvas()->setPageMargin(&tab->margin());
    }
    // Returns the range as well, to be compared with what the margin made of it.
    WordRange selectFirstWords() {
        const ReadingPlan& plan = tab->session().plan();
        const int first = plan.sections[1].tokens.lower;
        const WordRange words = wordRange(plan, first, first + 2);
        tab->margin().page().setSelection(words);
        return words;
    }
};

TEST_F(ReadingTabMarginTest, TheReadingKeysReachTheMargin) {
    MarginModel& margin = tab->margin();
    const WordRange words = selectFirstWords();
    tab->margin().ask();
    // The focus holds one of several kinds; this gives a null pointer for another kind, so it is
    // checked before the range is read.
    const auto* asking = margin.focus().as<MarginFocus::Asking>();
    ASSERT_TRUE(asking) << "q opens the ask box on the selected words";
    EXPECT_EQ(asking->range, words);
    EXPECT_EQ(margin.marks().asking, std::optional<WordRange>(words)) << "the page marks them";
    EXPECT_TRUE(tab->margin().escape());
    EXPECT_TRUE(margin.focus().is<MarginFocus::None>());
    EXPECT_FALSE(tab->margin().escape()) << "nothing left for Escape to close";

    // Selected again before each command, so that no step depends on what Escape left of the last
    // selection.
    selectFirstWords();
    tab->margin().change();
    EXPECT_TRUE(margin.focus().is<MarginFocus::Asking>());
    // Asking and changing share the same kind of focus, and this flag is what tells them apart.
    EXPECT_TRUE(margin.changing());
    tab->margin().escape();

    selectFirstWords();
    tab->margin().explain();
    // Explaining needs no question, so the thread exists at once and the focus goes to its note
    // and not to an ask box.
    ASSERT_EQ(margin.ledger().threads().size(), 1u);
    EXPECT_EQ(margin.ledger().threads().front().kind, MarginThread::Kind::explain);
    EXPECT_TRUE(margin.focus().is<MarginFocus::Note>());
    // The host is asked some time after the call returns, so the test has to wait for it.
    EXPECT_TRUE(waitFor([&] { return host.routeAsks > 0; })) << "the memory gate was asked";

    tab->margin().toggleChat();
    EXPECT_TRUE(margin.focus().is<MarginFocus::Chat>());
    EXPECT_TRUE(margin.marks().inChat);
    // Closes the chat again, so the steps that follow do not start with it open.
    tab->margin().toggleChat();

    tab->margin().toggleMargin();
    // The setting lives in the display, and the margin's marks have to follow it; both are
    // checked.
    EXPECT_EQ(display.show(), MarginShow::off);
    EXPECT_EQ(margin.marks().show, MarginMarks::Show::off);
    tab->margin().draw();
    EXPECT_EQ(host.captured, QStringList{MarginModel::hiddenHint})
        << "with the margin hidden a key only says how to show it";
    tab->margin().toggleMargin();
    EXPECT_EQ(display.show(), MarginShow::margin);

    EXPECT_FALSE(tab->margin().pageFigure().has_value());
    EXPECT_FALSE(tab->margin().focus().is<MarginFocus::Larger>());
    EXPECT_EQ(reader->canvas()->accessibleText(), margin.accessibilityText());
}

TEST_F(ReadingTabMarginTest, AMoveClearsTheMarginsFocusButNotTheChat) {
    MarginModel& margin = tab->margin();
    selectFirstWords();
    tab->margin().ask();
    ASSERT_TRUE(margin.focus().is<MarginFocus::Asking>());
    // The ask box belongs to words in the section being left, so the jump drops it together with
    // the selection.
    tab->session().goToSection(2);
    EXPECT_TRUE(margin.focus().is<MarginFocus::None>()) << "a jump leaves the ask box behind";
    EXPECT_FALSE(margin.page().selection());

    tab->margin().toggleChat();
    tab->session().goToSection(0);
    EXPECT_TRUE(margin.focus().is<MarginFocus::Chat>()) << "the chat stays open across a jump";
}

TEST_F(ReadingTabMarginTest, ClosingStopsTheMarginsWork) {
    MarginModel& margin = tab->margin();
    selectFirstWords();
    tab->margin().explain();
    ASSERT_EQ(margin.ledger().threads().size(), 1u);
    // Copied, so that the lookup after closing does not depend on the thread still being in the
    // list.
    const QUuid id = margin.ledger().threads().front().id;
    ASSERT_TRUE(waitFor([&] {
        // Null when a thread has no activity, so the pointer is tested before its kind. The wait
        // is needed because the hold is reached after the call has returned.
        const auto* activity = margin.ledger().activityOf(id);
        return activity && std::holds_alternative<MarginHold>(*activity);
    })) << "Read with AI is off: the thread is held";
    tab->close();
    EXPECT_EQ(margin.ledger().activityOf(id), nullptr) << "closing leaves no line behind";
}

TEST_F(ReadingTabTest, TimeLeftCountsLaterSectionsAtTheReadersPace) {
    // The 600 is the speed reading rate. Ordinary reading uses the measured pace below, so the two
    // styles give different times for the same words.
    auto tab = openTab(sectionedDocument(), 600);
    ReaderSession& session = tab->session();
    const auto& sections = session.plan().sections;
    ReadingTime& reading = session.readingTime();
    const double pace = reading.pace().wordsAMinute();

    tab->session().goToSection(1);
    // Words divided by words a minute, times 60, gives seconds: 100 later words at a pace of 200
    // would add 30 seconds to what is left of the current section.
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session),
                     sections[2].wordCount / pace * 60.0 + reading.secondsLeftInSection());
    tab->session().goToSection(2);
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session), reading.secondsLeftInSection())
        << "in the last section only its own rest counts";

    tab->session().goToSection(0);
    session.setStyle(ReaderSession::Style::speed);
    // From section 0 both later sections count, now at 600 words a minute: 300 words would add 30
    // seconds.
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session),
                     (sections[1].wordCount + sections[2].wordCount) / 600.0 * 60.0 +
                         reading.secondsLeftInSection())
        << "speed reading counts later sections at the stage's rate";

    // One past the last token, which no section covers.
    session.setPosition(int(session.plan().tokens.size()));
    EXPECT_EQ(secondsLeftInDocument(session), 0) << "outside every section";
}

TEST(LibraryProgress, FinishedIsWholeAndNoTokensIsNone) {
    struct Case {
        int position, tokens;
        bool finished;
        double progress;
    };
    // Finished wins over the position, so 0 of 200 gives 1. No tokens gives 0 instead of a
    // division by zero, and 50 of 200 gives 0.25. The ratio is not capped: 300 of 200 gives 1.5,
    // which a caller drawing a bar has to allow for.
    const Case cases[] = {{0, 200, true, 1}, {0, 0, false, 0}, {50, 200, false, 0.25},
                          {300, 200, false, 1.5}};
    for (const auto& c : cases) {
        LibrarySummary row;
        row.position = c.position;
        row.tokenCount = c.tokens;
        // A row counts as finished by having a date at all; the other rows leave it empty.
        if (c.finished)
            row.finishedAt = Date{5};
        EXPECT_DOUBLE_EQ(progress(row), c.progress) << c.position << "/" << c.tokens;
    }
}

} // namespace
} // namespace lumera::testing
