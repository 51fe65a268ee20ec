/*
 * Checks the rules that turn reading times and token ranges into a read state, and the wording
 * shown for it. ReadRule judges sections from their records, while DocumentRead picks the state of
 * a whole document from its dated milestones. No database is involved: inputs are built by hand,
 * and the current day and calendar are passed in, so results do not depend on the machine's clock.
 */
#include "Model/DocumentRead.h"
#include "Library/Store/ReadRule.h"

#include <gtest/gtest.h>

using namespace lumera;
using ReadRule::SectionState;

namespace {

// Builds a record for the token range from lower up to, but not including, upper. A milestone left
// out stays unset, which the rules treat differently from an early date.
SectionRead record(int lower, int upper, double opened, std::optional<double> passed = {},
                   std::optional<double> read = {}) {
    SectionRead r;
    r.tokens = {lower, upper};
    r.openedAt = Date{opened};
    if (passed) r.passedAt = Date{*passed};
    if (read) r.readAt = Date{*read};
    return r;
}

// Noon in UTC falls on the same calendar day in New York and Berlin, so the expected texts do not
// shift by a day.
Date utcDay(int year, int month, int day) {
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC));
}

const Calendar usEnglish{"America/New_York", "en_US"};

} // namespace

TEST(ReadRule, EstimatesAndReaching) {
    EXPECT_EQ(ReadRule::estimatedSeconds(300, 0), 0);
    // 300 / 250 * 60 = 72 seconds. A zero divisor, as in the line above, gives 0 instead of a
    // division by zero.
    EXPECT_EQ(ReadRule::estimatedSeconds(300, 250), 72);
    EXPECT_FALSE(ReadRule::reached(0, 0));
    // With an estimate of zero, half of it is zero too, so some time above zero is asked for;
    // otherwise an untouched section would count as reached.
    EXPECT_TRUE(ReadRule::reached(0.1, 0));
    // Half the estimate is enough: 30 of 60 seconds reaches it and 29.9 does not.
    EXPECT_TRUE(ReadRule::reached(30, 60));
    EXPECT_FALSE(ReadRule::reached(29.9, 60));
}

TEST(ReadRule, SectionStateByOverlap) {
    const TokenRange section{100, 200};
    struct Case {
        const char* name;
        std::vector<SectionRead> reads;
        std::optional<SectionState> expected;
    };
    // Coverage is measured against the section's 100 tokens. The range 150 to 250 shares 50 of
    // them, exactly half, and counts as read; 151 to 250 shares 49 and is only skimmed. Ranges
    // exclude their end, so 0 to 100 merely touches the section. In the passed case the 25 read
    // tokens are too few, so the pass and its date 5 win. Among mere openings the latest date
    // counts.
    const Case cases[] = {
        {"touching only", {record(0, 100, 1, {}, 2)}, std::nullopt},
        {"empty record", {record(120, 120, 1, {}, 2)}, std::nullopt},
        {"half read", {record(150, 250, 1, {}, 7)}, SectionState{ReadState::read, Date{7}}},
        {"under half read",
         {record(151, 250, 1, {}, 7)},
         SectionState{ReadState::skimmed, Date{7}}},
        {"passed beats partly read",
         {record(100, 125, 1, {}, 9), record(100, 200, 1, 5.0, {})},
         SectionState{ReadState::skimmed, Date{5}}},
        {"only opened",
         {record(90, 110, 3), record(190, 300, 4)},
         SectionState{ReadState::opened, Date{4}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRule::state(section, c.reads), c.expected) << c.name;
    // An empty section has no tokens to overlap, so it gets no state even inside a read range.
    EXPECT_FALSE(ReadRule::state(TokenRange{5, 5}, {record(0, 10, 1, {}, 2)}));
}

TEST(ReadRule, AllReadNeedsEverySectionRead) {
    std::vector<SectionRead> reads{record(0, 10, 1, {}, 2), record(10, 20, 1, {}, 3)};
    // A document without sections is not read, though "every section is read" would hold trivially
    // for an empty list.
    EXPECT_FALSE(ReadRule::allRead({}, reads));
    EXPECT_TRUE(ReadRule::allRead({{0, 10}, {10, 20}}, reads));
    EXPECT_FALSE(ReadRule::allRead({{0, 10}, {10, 20}, {20, 30}}, reads));
}

TEST(DocumentRead, StateIsTheLatestMilestone) {
    DocumentRead read;
    EXPECT_EQ(read.state(), ReadState::unread);
    // The last activity is not a milestone, so alone it gives neither a state nor a date.
    read.lastAt = Date{9};
    EXPECT_EQ(read.state(), ReadState::unread);
    EXPECT_FALSE(read.date());
    read.importedAt = Date{1};
    EXPECT_EQ(read.state(), ReadState::imported);
    read.openedAt = Date{2};
    read.readAt = Date{4};
    EXPECT_EQ(read.state(), ReadState::read);
    EXPECT_EQ(read.date(), Date{4});
    EXPECT_EQ(ReadState::fromRawValue("skimmed"), ReadState(ReadState::skimmed));
    // Raw values are matched with their case.
    EXPECT_FALSE(ReadState::fromRawValue("Skimmed"));
}

TEST(ReadState, ShortDatesAndLines) {
    Date now = utcDay(2024, 6, 1);
    EXPECT_EQ(ReadState::shortDate(utcDay(2024, 3, 5), now, usEnglish), "Mar 5");
    // The year appears only when it differs from the year of now.
    EXPECT_EQ(ReadState::shortDate(utcDay(2023, 12, 31), now, usEnglish), "Dec 31, 2023");
    EXPECT_EQ(ReadState::shortDate(utcDay(2024, 3, 5), now, Calendar{"Europe/Berlin", "de_DE"}),
              "5. März");
    EXPECT_EQ(ReadState(ReadState::unread).line(std::nullopt, now, usEnglish), "Unread");
    EXPECT_EQ(ReadState(ReadState::opened).line(utcDay(2024, 3, 5), now, usEnglish), "Opened Mar 5");

    DocumentRead opened;
    opened.openedAt = utcDay(2024, 3, 5);
    EXPECT_EQ(opened.readLine(std::nullopt, now, usEnglish), "Not yet");
    // Progress is shown while a document is merely opened. Once it is skimmed, the same "40%" is
    // left out in favour of the date.
    EXPECT_EQ(opened.readLine(QString("40%"), now, usEnglish), "Not yet \u00b7 40% through");
    DocumentRead skimmed = opened;
    skimmed.skimmedAt = utcDay(2024, 3, 6);
    EXPECT_EQ(skimmed.readLine(QString("40%"), now, usEnglish), "Skimmed Mar 6");
    DocumentRead read = skimmed;
    read.readAt = utcDay(2024, 3, 7);
    EXPECT_EQ(read.readLine(std::nullopt, now, usEnglish), "Mar 7");
}
