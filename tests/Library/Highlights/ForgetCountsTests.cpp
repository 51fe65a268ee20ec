/*
 * Checks the phrase that counts the pages, highlights and notes lost with a document: zero or
 * negative counts are left out, one takes the singular, and no counts at all give no phrase.
 */
#include "Library/Highlights/ForgetCounts.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(ForgetCountsTests, ThePhraseNamesWhatGoesWithTheDocument) {
    struct Case {
        int pages;
        int ideas;
        int notes;
        std::optional<QString> line;
    };
    const std::vector<Case> cases{
        {1, 0, 0, "1 page"},
        {2, 0, 3, "2 pages and 3 notes"},
        {1, 1, 1, "1 page, 1 highlight and 1 note"},
        {0, 12, 0, "12 highlights"},
        {3, 2, 0, "3 pages and 2 highlights"},
        {0, 0, 1, "1 note"},
        {0, 0, 0, std::nullopt},
        {0, -2, 0, std::nullopt},
        {0, 1234, 1, "1234 highlights and 1 note"},
    };
    for (const Case& c : cases) {
        ForgetCounts counts;
        // Pages are held as a list of ids and counted by its size, while ideas and notes are plain
        // numbers; ideas read as "highlights" in the phrase.
        for (int i = 0; i < c.pages; ++i) counts.pages.push_back(QUuid::createUuid());
        counts.ideas = c.ideas;
        counts.notes = c.notes;
        EXPECT_EQ(counts.line(), c.line) << c.pages << " " << c.ideas << " " << c.notes;
    }
}
