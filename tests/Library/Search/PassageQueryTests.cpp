/*
 * Turns typed questions into queries and checks what comes out: the full-text expression, the
 * terms, the phrases, and the interval with the words that named it. The questions go through one
 * helper that fixes the moment and the calendar, so relative dates such as "yesterday" give the
 * same days on each run. The word rules and the scope's raw values are checked on their own.
 */
#include "Library/Search/PassageQuery.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace lumera;
using PassageSearch::Query;

namespace {

// Midnight UTC. Intervals end at the midnight after their last day, so 9 February alone runs from
// the 9th to the 10th.
Date dayAt(int year, int month, int day) {
    return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC));
}

const Calendar utcCalendar{"UTC", "en_GB"};
// A Monday, so "last week" ends at this day's own midnight and covers 3 to 9 February.
const Date now = Date::fromQDateTime(QDateTime(QDate(2025, 2, 10), QTime(12, 0), Qt::UTC));

std::optional<Query> parse(const QString& question) {
    return PassageSearch::query(question, now, utcCalendar);
}

} // namespace

TEST(PassageQuery, QuestionsBecomeQueries) {
    struct Case {
        const char* question;
        QString fts;
        std::vector<QString> terms;
        std::vector<QString> phrases;
    };
    // A phrase keeps the loose words out of the full-text expression, though they stay in the
    // terms, as "pruning" does. Where only stop words are left, they become one phrase together.
    // Repeated terms are dropped only if their case agrees too, so "bias bias Bias" gives two;
    // repeated phrases stay.
    const Case cases[] = {
        {"neural networks in March", R"("neural"* OR "networks"*)", {"neural", "networks"}, {}},
        {"AI ethics", R"("AI" OR "ethics"*)", {"AI", "ethics"}, {}},
        {"I don't know", R"("know"*)", {"know"}, {}},
        {"what did I read", R"("what did I read")", {}, {"what did I read"}},
        {"Reader's", R"("reader"*)", {"reader"}, {}},
        {"Reader", R"("Reader"*)", {"Reader"}, {}},
        {"2024", R"("2024"*)", {"2024"}, {}},
        {"\"attention heads\" pruning", R"("attention heads")", {"pruning"}, {"attention heads"}},
        {"bias bias Bias", R"("bias"* OR "Bias"*)", {"bias", "Bias"}, {}},
        {"Transformers, ux", R"("Transformers,"* OR "ux")", {"Transformers,", "ux"}, {}},
        {"“a b” “a b” c’s", R"("a b" AND "a b")", {"c"}, {"a b", "a b"}},
        {"unclosed \"rest of it", R"("rest of it")", {"unclosed"}, {"rest of it"}},
        {"they're — who", R"("they're who")", {}, {"they're who"}},
    };
    for (const Case& c : cases) {
        const auto query = parse(QString::fromUtf8(c.question));
        ASSERT_TRUE(query) << c.question;
        EXPECT_EQ(query->fts, c.fts) << c.question;
        EXPECT_EQ(query->terms, c.terms) << c.question;
        EXPECT_EQ(query->phrases, c.phrases) << c.question;
    }
    // March 2025 is still ahead of the fixed moment, so the month is that of 2024.
    const auto march = parse("neural networks in March");
    EXPECT_EQ(march->interval, (DateInterval{dayAt(2024, 3, 1), dayAt(2024, 4, 1)}));
    EXPECT_EQ(march->dateWords, "in March");
}

TEST(PassageQuery, DatesAloneAndNothingAtAll) {
    const auto yesterday = parse("yesterday");
    ASSERT_TRUE(yesterday);
    EXPECT_EQ(
        *yesterday,
        (Query{"", {}, {}, DateInterval{dayAt(2025, 2, 9), dayAt(2025, 2, 10)}, QString("yesterday")}));
    const auto lastWeek = parse("what did I read last week");
    ASSERT_TRUE(lastWeek);
    EXPECT_EQ(lastWeek->phrases, std::vector<QString>{"what did I read"});
    EXPECT_EQ(lastWeek->interval, (DateInterval{dayAt(2025, 2, 3), dayAt(2025, 2, 10)}));
    // With neither a word nor a date there is no query at all, rather than an empty one.
    for (const char* nothing : {"", "   ", "— ! ?", "\"\"", "🙂"})
        EXPECT_FALSE(parse(QString::fromUtf8(nothing))) << nothing;
}

TEST(PassageQuery, WordsThatCarryMeaning) {
    struct Case {
        const char* word;
        std::optional<QString> meaning;
    };
    // A possessive is cut to its lowercased stem word, while other words keep their case and
    // punctuation.
    const Case cases[] = {
        {"Transformers,", "Transformers,"},
        {"they're", std::nullopt},
        {"don't", std::nullopt},
        {"isn’t", std::nullopt},
        {"Reader’s", "reader"},
        {"we'll", std::nullopt},
        {"o'clock", "o'clock"},
        {"THE", std::nullopt},
        {"(cell)", "(cell)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassageSearch::meaningful(QString::fromUtf8(c.word)), c.meaning) << c.word;
    for (const char* word : {"llm", "café", "naï", "abc"})
        EXPECT_TRUE(PassageSearch::isPrefix(QString::fromUtf8(word))) << word;
    for (const char* word : {"AI", "ux", "a", "", "\r\n"})
        EXPECT_FALSE(PassageSearch::isPrefix(QString::fromUtf8(word))) << word;
}

TEST(PassageQuery, ScopesByRawValue) {
    using PassageSearch::Scope;
    EXPECT_EQ(Scope::fromRawValue("library"), Scope(Scope::library));
    EXPECT_EQ(Scope::fromRawValue("read"), Scope(Scope::read));
    EXPECT_FALSE(Scope::fromRawValue("Read"));
    EXPECT_EQ(Scope(Scope::library).title(), "All");
    EXPECT_EQ(Scope(Scope::read).title(), "Read");
    EXPECT_EQ(Scope(Scope::read).rawValue(), "read");
}
