/*
 * Checks how a tab for a stored entry picks its opening position, saves on closing and starts over
 * after a finish.
 */
#include "Library/StoredDocumentSupport.h"
#include "hub/EntryTab.h"

#include <gtest/gtest.h>

using namespace lumera;
using lumera::testing::document;
using lumera::testing::paragraph;

namespace {

// The text has four words, so the valid positions are 0 to 3.
LibraryEntry entryAt(int position) {
    return LibraryEntry{document("Four words", {paragraph("b1", "one two three four")}), position,
                        std::nullopt, std::nullopt};
}

TEST(EntryTab, AStoredPlaceOutsideTheDocumentReadsFromTheStart) {
    // A bad place is not moved to the nearest word: 4, one past the end, opens at 0 and not at 3.
    for (const auto& [stored, opened] : std::vector<std::pair<int, int>>{{2, 2}, {4, 0}, {-3, 0}, {99, 0}})
        EXPECT_EQ(EntryTab(entryAt(stored)).position(), opened) << stored;
}

TEST(EntryTab, ClosingSavesItsPlaceOnceThenTellsTheHub) {
    // A fixed clock makes the saved opening time exact.
    EntryTab tab(entryAt(3), [] { return Date{42}; });
    std::vector<LibraryEntry> saved;
    int closed = 0;
    tab.onSave = [&](const LibraryEntry& entry) { saved.push_back(entry); };
    tab.onClose = [&] { ++closed; };
    tab.close();
    tab.close();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].position, 3);
    EXPECT_EQ(saved[0].lastOpenedAt, Date{42});
    EXPECT_EQ(closed, 1);
}

TEST(EntryTab, StartingOverForgetsTheFinish) {
    LibraryEntry entry = entryAt(3);
    entry.finishedAt = Date{5};
    EntryTab tab(entry);
    EXPECT_EQ(tab.screen(), HubSession::Screen::finished);
    tab.startOver();
    EXPECT_EQ(tab.screen(), HubSession::Screen::page);
    EXPECT_EQ(tab.position(), 0);
    // Unlike a bad stored place, a jump too far stops at the last word, 3.
    tab.go(100);
    EXPECT_EQ(tab.position(), 3);
}

} // namespace
