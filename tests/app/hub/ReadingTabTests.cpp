// The reading session as a hub tab, and the time left in a document.

#include "../reader/ReaderTestSupport.h"
#include "hub/KeyPress.h"
#include "hub/ReadingTab.h"
#include "panes/TimeLeft.h"

namespace lumera::testing {
namespace {

class ReadingTabTest : public ReaderStoreTest {
protected:
    std::unique_ptr<ReadingTab> openTab(const Document& document, int wpm = 300) {
        const LibraryEntry entry = stored(document);
        auto tab = std::make_unique<ReadingTab>(entry, wpm, time, ReaderSettings(settingsFile));
        tab->onSave = [this](const LibraryEntry& saved) {
            ++saves;
            store->save(saved);
        };
        return tab;
    }
};

TEST_F(ReadingTabTest, TheHubSeesTheSessionsScreensAndSection) {
    auto tab = openTab(sectionedDocument());
    ReaderSession& session = tab->session();
    EXPECT_EQ(tab->sectionCount(), 3);
    EXPECT_EQ(tab->tokenCount(), int(session.plan().tokens.size()));
    EXPECT_EQ(tab->sectionAtPosition(), std::nullopt) << "position 0 holds no section for the hub";

    tab->setOverviewEnabled(true);
    tab->openOverview();
    EXPECT_EQ(tab->screen(), HubSession::Screen::overview);
    tab->goToSection(2);
    EXPECT_EQ(tab->screen(), HubSession::Screen::page);
    EXPECT_EQ(tab->sectionAtPosition(), 2);

    tab->toggleStyle();
    EXPECT_EQ(tab->style(), HubSession::Style::speed);
    EXPECT_EQ(tab->screen(), HubSession::Screen::speedRead);
    KeyPress up;
    up.key = KeyPress::Key::up;
    const int wpm = session.wpm();
    EXPECT_TRUE(tab->speedReadKey(up));
    EXPECT_GT(session.wpm(), wpm) << "Up speeds the stage up";
    KeyPress letter;
    letter.letter = QStringLiteral("x");
    EXPECT_FALSE(tab->speedReadKey(letter));

    tab->setKeysOpen(true);
    tab->setKeysOpen(true);
    EXPECT_TRUE(tab->keysOpen()) << "setting the same value twice does not toggle back";
}

TEST_F(ReadingTabTest, SavesGoThroughTheHubsCallbackWithTheKeptFlags) {
    auto tab = openTab(sectionedDocument());
    tab->goToSection(1);
    Document changed = tab->item().document;
    changed.secretsConfirmed = true;
    tab->keepDocumentFlags(changed);
    tab->save();
    const auto stored = store->loadEntry(tab->item().document.id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->position, tab->session().plan().sections[1].tokens.lower);
    EXPECT_EQ(stored->document.secretsConfirmed, std::optional<bool>(true))
        << "the session's own copy does not write the library's change back";

    tab->onSave = nullptr;
    const int before = saves;
    tab->goToSection(2);
    tab->save();
    EXPECT_EQ(saves, before) << "a cleared callback stores nothing";
}

TEST_F(ReadingTabTest, ADroppedTabStoresItsPlaceAndClosingToldTheHubOnce) {
    const Document document = sectionedDocument();
    int closed = 0;
    {
        auto tab = openTab(document);
        tab->goToSection(2);
        tab->onClose = [&closed] { ++closed; };
    }
    EXPECT_EQ(closed, 0);
    const auto stored = store->loadEntry(document.id);
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->position, 0) << "dropping the tab kept the reader's place";

    auto tab = openTab(document);
    tab->onClose = [&closed] { ++closed; };
    tab->close();
    tab->close();
    EXPECT_EQ(closed, 1);
}

TEST_F(ReadingTabTest, TimeLeftCountsLaterSectionsAtTheReadersPace) {
    auto tab = openTab(sectionedDocument(), 600);
    ReaderSession& session = tab->session();
    const auto& sections = session.plan().sections;
    const double pace = session.pace().wordsAMinute();

    tab->goToSection(1);
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session),
                     sections[2].wordCount / pace * 60.0 + session.secondsLeftInSection());
    tab->goToSection(2);
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session), session.secondsLeftInSection())
        << "in the last section only its own rest counts";

    tab->goToSection(0);
    session.setStyle(ReaderSession::Style::speed);
    EXPECT_DOUBLE_EQ(secondsLeftInDocument(session),
                     (sections[1].wordCount + sections[2].wordCount) / 600.0 * 60.0 +
                         session.secondsLeftInSection())
        << "speed reading counts later sections at the stage's rate";

    session.setPosition(int(session.plan().tokens.size()));
    EXPECT_EQ(secondsLeftInDocument(session), 0) << "outside every section";
}

TEST(LibraryProgress, FinishedIsWholeAndNoTokensIsNone) {
    struct Case {
        int position, tokens;
        bool finished;
        double progress;
    };
    const Case cases[] = {{0, 200, true, 1}, {0, 0, false, 0}, {50, 200, false, 0.25},
                          {300, 200, false, 1.5}};
    for (const auto& c : cases) {
        LibrarySummary row;
        row.position = c.position;
        row.tokenCount = c.tokens;
        if (c.finished)
            row.finishedAt = Date{5};
        EXPECT_DOUBLE_EQ(progress(row), c.progress) << c.position << "/" << c.tokens;
    }
}

} // namespace
} // namespace lumera::testing
