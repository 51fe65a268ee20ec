// Reading times, chapter labels, the chapter strip's spacing and the overview's start rule.

#include "panes/OutlineLabels.h"
#include "panes/OverviewStart.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(MinutesLabel, HoursFromSixtyMinutesAndOneAtLeast) {
    // Anything below one minute, negative values included, reads as one. From sixty on the minutes
    // are split: 135 is 2 * 60 + 15, so "2 h 15 min"; a remainder of zero is dropped, as in 120;
    // and hours do not turn into days, so 1500 is "25 h".
    const std::pair<int, const char*> cases[] = {
        {0, "1 min"},     {1, "1 min"},          {-5, "1 min"},  {59, "59 min"},
        {60, "1 h"},      {61, "1 h 1 min"},     {119, "1 h 59 min"}, {120, "2 h"},
        {135, "2 h 15 min"}, {150, "2 h 30 min"}, {1500, "25 h"}};
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(minutesLabel(minutes), QString::fromUtf8(text)) << minutes;
}

TEST(MinutesOnly, NeverTurnsIntoHours) {
    EXPECT_EQ(minutesOnly(150), "150 min");
    EXPECT_EQ(minutesOnly(1), "1 min");
    EXPECT_EQ(minutesOnly(0), "1 min");
}

// At a pace of 238, 2.5 minutes' worth of words rounds up to 3 and 2.49 down to 2. A pace of 0 is
// taken as 1, which avoids the division by zero and makes five words five minutes.
TEST(MinutesOf, HalvesRoundAwayFromZeroAndPaceIsAtLeastOne) {
    EXPECT_EQ(minutesOf(238 * 2.5, 238), 3);
    EXPECT_EQ(minutesOf(238 * 2.49, 238), 2);
    EXPECT_EQ(minutesOf(5, 0), 5);
}

TEST(ChapterLabel, NumberThenTitleThenPartIntroduction) {
    const std::vector<BookOutline::Part> parts{{0, "Part I", "Beginnings"}};
    BookOutline::Chapter chapter;
    chapter.title = "The Storm";
    // Zero is a real chapter number. The label has to ask whether a number is set, not whether it
    // is above zero, and a set number wins over the title.
    chapter.number = 0;
    EXPECT_EQ(chapterLabel(chapter, parts), "Chapter 0");
    chapter.number.reset();
    EXPECT_EQ(chapterLabel(chapter, parts), "The Storm");
    // An unnumbered chapter inside a part is named as that part's introduction, even though it has
    // a title.
    chapter.part = 0;
    EXPECT_EQ(chapterLabel(chapter, parts), "Part I introduction");
}

TEST(ChaptersByPart, ChaptersWithoutAPartComeFirstInOrder) {
    std::vector<BookOutline::Chapter> chapters(4);
    for (int i = 0; i < 4; ++i)
        chapters[std::size_t(i)].index = i;
    chapters[0].part = 1;
    chapters[2].part = 0;
    const auto groups = chaptersByPart(chapters);
    ASSERT_EQ(groups.size(), 3u);
    // The groups are keyed by part in ascending order, and chapters without one go under -1, which
    // sorts ahead of part 0. Within a group the book's order is kept, so 1 comes before 3.
    EXPECT_EQ(groups.begin()->first, -1);
    ASSERT_EQ(groups.at(-1).size(), 2u);
    EXPECT_EQ(groups.at(-1)[0].index, 1);
    EXPECT_EQ(groups.at(-1)[1].index, 3);
    EXPECT_EQ(groups.at(1).front().index, 0);
}

TEST(StripMetrics, LabelStepAndGapsFollowTheRoomPerChapter) {
    struct Case {
        int count;
        double width;
        int step;
        double gap;
    };
    // Forty chapters in 480 have 12 each, and a step of 2 puts labels 24 apart; 300 in 600 have 2
    // each, and a step of 20 puts them 40 apart. The gap narrows between 25 and 26 chapters,
    // although the 26 have more room each. No chapters at all gives step 1.
    const Case cases[] = {{40, 480, 2, 2}, {300, 600, 20, 2}, {25, 600, 1, 3}, {26, 700, 1, 2},
                          {0, 600, 1, 3},  {1000, 400, 100, 2}};
    for (const auto& c : cases) {
        const auto metrics = stripMetrics(c.count, c.width);
        EXPECT_EQ(metrics.labelStep, c.step) << c.count << " in " << c.width;
        EXPECT_EQ(metrics.barGap, c.gap) << c.count;
        EXPECT_EQ(metrics.groupGap, 12);
        EXPECT_EQ(metrics.minimumBar, 3);
    }
}

// The Go button and the overview's keys share this rule: resume where the reader is unless
// another section was chosen.
TEST(SectionToStart, ResumesInTheReadersSectionAndStartsAnyOther) {
    // An empty start means resuming at the reader's position; a number means starting that section
    // from its beginning. holding is the section the reader is in, if any.
    struct Case {
        int position;
        std::optional<int> holding, choice, start;
        int chosen;
    };
    const Case cases[] = {
        {0, std::nullopt, std::nullopt, std::nullopt, 0}, // never read: Begin
        {0, std::nullopt, 0, std::nullopt, 0},
        {0, std::nullopt, 3, 3, 3},
        {900, 2, std::nullopt, std::nullopt, 2}, // resumes mid section 3
        {900, 2, 2, std::nullopt, 2},
        {900, 2, 4, 4, 4},
        {900, 2, 0, 0, 0},
        {900, std::nullopt, 0, std::nullopt, 0}, // outside every section: section 1 resumes
        {900, std::nullopt, 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sectionToStart(c.position, c.holding, c.choice), c.start)
            << c.position << " choice " << c.choice.value_or(-1);
        // The chosen section is the choice, else the one holding the reader, else 0. The start is
        // empty when that equals the reader's section, with 0 standing in for none: holding 2 and
        // choosing 2 resumes, choosing 4 starts 4.
        EXPECT_EQ(chosenSection(c.position, c.holding, c.choice), c.chosen);
    }
}

} // namespace
} // namespace lumera
