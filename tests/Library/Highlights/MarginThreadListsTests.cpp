/*
 * Tests what is worked out from whole margin threads: merging stored with live ones, choosing
 * which show in the margin, telling whether quoted words still match a reading plan, replacing a
 * proposed edit, and reading the display settings from text. The helpers put a label into a
 * thread's first message, so a result can be compared as a plain list of labels, order included.
 * Identity comes from the thread's id, which a copied thread keeps.
 */
#include "Library/Highlights/MarginThreadFixture.h"
#include "Reading/WordRangeFixture.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::fixture;

namespace {

using Kind = MarginThread::Kind;
using Guide = MarginThread::Guide;

// The label becomes the text of the only message, where labels() finds it again. The document id
// is null because these tests never look at it.
MarginThread at(const QString& label, double createdAt, Kind kind = Kind::ask) {
    MarginThread made = thread(kind, {you(label)}, QUuid(), Date{createdAt});
    return made;
}

// Reads the first message of each thread, so a thread without messages must not be passed in.
std::vector<QString> labels(const std::vector<MarginThread>& threads) {
    std::vector<QString> found;
    for (const MarginThread& thread : threads)
        found.push_back(thread.messages.front().text);
    return found;
}

// Every note is created at time 0, so only its guide and its place in the text can tell it from
// the others. The range covers two tokens, first and first + 1.
MarginThread note(const QString& label, std::optional<Guide> guide, int first) {
    MarginThread made = at(label, 0, Kind::read);
    made.guide = guide;
    made.range = WordRange{first, first + 1, "q", std::nullopt, std::nullopt};
    return made;
}

} // namespace

TEST(MarginThreadListsTests, MergingKeepsTheLibrarysCopyButForBusyThreads) {
    const MarginThread s1 = at("S1", 1);
    const MarginThread s2 = at("S2", 3);
    // The copy keeps the id of s2, so merging sees one thread in two versions that differ in their
    // text alone.
    MarginThread s2live = s2;
    s2live.messages[0].text = "S2 live";
    const MarginThread unsaved = at("L", 2);
    const MarginThread idle = at("X", 0);
    const std::vector<MarginThread> stored{s1, s2};
    const std::vector<MarginThread> live{s2live, unsaved, idle};

    // The ids name the busy threads. S2 is busy and in both lists, so its live copy wins; L is
    // busy and only live, so it is added; X is live but neither busy nor stored, so it is dropped.
    // The result is ordered by creation time: 1, 2, 3.
    EXPECT_EQ(labels(MarginThread::merged(stored, live, {s2.id, unsaved.id})),
              (std::vector<QString>{"S1", "L", "S2 live"}));
    // With no busy ids the live list adds and replaces nothing. The stored threads go in as 3, 1
    // and come out as 1, 3, so merging sorts them itself.
    EXPECT_EQ(labels(MarginThread::merged({s2, s1}, live, {})), (std::vector<QString>{"S1", "S2"}));
    // In hand but no live copy: the stored one stays.
    EXPECT_EQ(labels(MarginThread::merged(stored, {}, {s1.id})),
              (std::vector<QString>{"S1", "S2"}));

    // Equal times: stored ones first in their order, then the added live ones.
    const MarginThread a = at("A", 5), b = at("B", 5), c = at("C", 5);
    // All three times are 5, so the sort has to be stable: B stays before A as stored, and C
    // follows as the addition.
    EXPECT_EQ(labels(MarginThread::merged({b, a}, {c}, {c.id})),
              (std::vector<QString>{"B", "A", "C"}));
}

TEST(MarginThreadListsTests, ReadNotesShowTwoByGuideThenPlace) {
    const MarginThread check50 = note("check 50", Guide::check, 50);
    const MarginThread key10 = note("key 10", Guide::key, 10);
    const MarginThread key20 = note("key 20", Guide::key, 20);
    const MarginThread notSaid5 = note("not said 5", Guide::notSaid, 5);
    const MarginThread check70 = note("check 70", Guide::check, 70);
    const MarginThread unguided = note("unguided", std::nullopt, 1);
    const MarginThread asked = at("asked", 0);
    const MarginThread chat = at("chat", 0, Kind::chat);
    // The notes stand neither in guide order nor in place order, so a result that merely took the
    // first two would be noticed.
    const std::vector<MarginThread> on{asked,    check50, key10,    key20,
                                       notSaid5, check70, unguided, chat};

    auto shown = [&](MarginShow show, MarginSpeak speak, std::optional<QUuid> open) {
        return labels(MarginThread::visible(on, show, speak, open));
    };
    // Only two of the six read notes show, and both checks outrank key 10 although it comes
    // earlier in the text. The threads that are not read notes do not count towards the two, and
    // the result keeps the order of the input list.
    EXPECT_EQ(shown(MarginShow::margin, MarginSpeak::reads, std::nullopt),
              (std::vector<QString>{"asked", "check 50", "check 70", "chat"}));
    // An open note that was not chosen is shown as a third; it pushes out neither of the two and
    // takes its own position in the list.
    EXPECT_EQ(shown(MarginShow::margin, MarginSpeak::reads, key10.id),
              (std::vector<QString>{"asked", "check 50", "key 10", "check 70", "chat"}));
    EXPECT_EQ(shown(MarginShow::margin, MarginSpeak::reads, unguided.id),
              (std::vector<QString>{"asked", "check 50", "check 70", "unguided", "chat"}));
    // When the margin speaks only if asked, read notes are hidden, except the one that is open.
    EXPECT_EQ(shown(MarginShow::margin, MarginSpeak::ask, std::nullopt),
              (std::vector<QString>{"asked", "chat"}));
    EXPECT_EQ(shown(MarginShow::margin, MarginSpeak::ask, notSaid5.id),
              (std::vector<QString>{"asked", "not said 5", "chat"}));
    // With marks the open thread is the only one listed, whatever its kind. With nothing open the
    // list is empty, and with the margin off even an open thread is left out.
    EXPECT_EQ(shown(MarginShow::marks, MarginSpeak::reads, key20.id),
              (std::vector<QString>{"key 20"}));
    EXPECT_EQ(shown(MarginShow::marks, MarginSpeak::ask, asked.id),
              (std::vector<QString>{"asked"}));
    EXPECT_EQ(shown(MarginShow::marks, MarginSpeak::reads, std::nullopt), std::vector<QString>{});
    EXPECT_EQ(shown(MarginShow::off, MarginSpeak::reads, asked.id), std::vector<QString>{});
}

TEST(MarginThreadListsTests, ThreadWordsStandWhileThePlanReadsThem) {
    const ReadingPlan plan =
        planOf({textParagraph("b1", "Alpha beta gamma."),
                table("t1", {{"Name", "Size"}, {"Oak", "Tall"}, {"Fern", ""}})});
    const int tokens = int(plan.tokens.size());
    // The table takes up a single token, the last one; the row number in a range tells which of
    // its rows is meant.
    const int card = tokens - 1;
    // Both ends are included: 0 to 1 covers "Alpha beta". That is why a range ending at tokens
    // reaches one past the end.
    auto ranged = [](int first, int last, const QString& quote, std::optional<int> row = {}) {
        MarginThread made = at("t", 0);
        made.range = WordRange{first, last, quote, row, std::nullopt};
        return made;
    };
    struct Case {
        MarginThread thread;
        bool stands;
    };
    // The quote must match the plan's words exactly, down to a doubled space. A reversed range
    // fails even with an empty quote. Row 0 is the first row below the header, its cells joined by
    // a middle dot; an empty cell adds nothing, so row 1 reads just "Fern".
    const std::vector<Case> cases{
        {ranged(0, 1, "Alpha beta"), true},
        {ranged(0, 1, "Alpha  beta"), false},
        {ranged(0, 2, quote(plan, 0, 2)), true},
        {ranged(0, 2, quote(plan, 0, 2) + "!"), false},
        {ranged(1, 0, ""), false},
        {ranged(-1, 0, "Alpha"), false},
        {ranged(0, tokens, quote(plan, 0, tokens - 1)), false},
        {ranged(card, card, "Oak \u00b7 Tall", 0), true},
        {ranged(card, card, "Fern", 1), true},
        {ranged(card, card, "Oak \u00b7 Tall", 1), false},
        {at("no range", 0), false},
    };
    // The last case has no range, so the failure text falls back to an empty one.
    for (const Case& each : cases)
        EXPECT_EQ(each.thread.stands(plan), each.stands)
            << each.thread.range.value_or(WordRange{}).quote.toStdString();

    // Canonically equal texts are equal words.
    const ReadingPlan accented = planOf({textParagraph("b1", "Caf\u00e9 noir.")});
    // The plan holds the accented letter as one code point, the quote as a plain e followed by a
    // combining accent. Comparing them unit by unit would fail.
    EXPECT_TRUE(ranged(0, 0, "Cafe\u0301").stands(accented));
}

TEST(MarginThreadListsTests, TheLatestEditAndWordsForAPage) {
    BlockProposal older;
    older.id = QUuid::createUuid();
    older.asked = "older";
    // Copied with its id, so the two proposals differ only in what was asked.
    BlockProposal newer = older;
    newer.asked = "newer";
    MarginThread::Message proposing = claude("");
    proposing.edit = older;
    MarginThread changed =
        thread(Kind::change, {you("shorter"), proposing, you("again"), claude("no")});
    // The edit sits in the second message, and edit() has to find it behind a later reply that
    // carries none.
    EXPECT_EQ(changed.edit(), older);
    // Replaces the edit in the message that already holds one, rather than attaching it to the
    // last reply.
    changed.setEdit(newer);
    EXPECT_EQ(changed.messages[1].edit, newer);
    EXPECT_EQ(changed.edit(), newer);

    const MarginThread plain = thread(Kind::ask, {you("q"), claude("a")});
    MarginThread unchanged = plain;
    // With no edit to replace, nothing is added and the thread stays equal to its copy.
    unchanged.setEdit(newer);
    EXPECT_EQ(unchanged, plain);
    EXPECT_EQ(plain.edit(), std::nullopt);

    // The reply has plain text but no sentences, and only sentences count here; a figure alone
    // does not count either.
    EXPECT_FALSE(plain.hasWordsForAPage());
    MarginThread::Message figureOnly = claude("");
    figureOnly.figures = {{"Map", "", "", "<svg/>", {}}};
    EXPECT_FALSE(thread(Kind::draw, {figureOnly}).hasWordsForAPage());
    EXPECT_FALSE(thread(Kind::ask, {}).hasWordsForAPage());
    MarginThread::Message spoken = claude("");
    spoken.sentences = {said("Yes.")};
    EXPECT_TRUE(thread(Kind::ask, {you("q"), spoken}).hasWordsForAPage());
}

TEST(MarginThreadListsTests, DisplaySettingsReadOnlyTheirOwnTexts) {
    // Each value must survive the trip to text and back. The fixed texts further down pin the
    // spelling too, which a round trip alone would not notice.
    for (MarginShow show : {MarginShow::margin, MarginShow::marks, MarginShow::off})
        EXPECT_EQ(marginShow(rawValue(show)), show);
    for (MarginSpeak speak : {MarginSpeak::ask, MarginSpeak::reads})
        EXPECT_EQ(marginSpeak(rawValue(speak)), speak);
    EXPECT_EQ(rawValue(MarginShow::marks), "marks");
    EXPECT_EQ(rawValue(MarginSpeak::reads), "reads");
    // Matching respects letter case, and an unknown or empty text gives no value instead of a
    // default.
    EXPECT_EQ(marginShow("Margin"), std::nullopt);
    EXPECT_EQ(marginSpeak(""), std::nullopt);
}
