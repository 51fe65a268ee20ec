/*
 * Tests the steps between a reader's question in the margin and what a model is given to answer
 * it. request turns a thread into a question, its context and a search text. readerPlace words how
 * far the reader has come, and openings, isSpecific and gather choose the passages. Read.line then
 * tells the reader what was used. Small builders fill threads and messages by position, so the
 * order of their arguments follows the fields.
 */
#include "Quiz/Writers/MarginAsk.h"

#include "Quiz/QuizLibrary.h"
#include "Quiz/Writers/WriterDocuments.h"
#include "Quiz/Writers/WriterTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::MarginAsk;

namespace {

// A reader's turn carries plain text, while one of Claude's carries sentences, an optional remark
// on what is unsaid, and figure captions. The leading flag tells the two apart.
Message reader(QString text) { return {false, std::move(text), {}, {}, {}}; }
Message claude(std::vector<QString> sentences, std::optional<QString> unsaid = std::nullopt,
               std::vector<QString> captions = {}) {
    return {true, {}, std::move(sentences), std::move(unsaid), std::move(captions)};
}

// waiting is the index of the message that still needs an answer. The messages before it become
// context, and no value means that nothing was asked.
Thread thread(ThreadKind kind, std::optional<QString> words, std::vector<Message> messages,
              std::optional<std::size_t> waiting) {
    return {kind, std::move(words), std::move(messages), waiting};
}

// The block is set because openings and gather place passages by block and not by id.
PassageHit passage(std::int64_t id, int block, QString text) {
    PassageHit made = WriterTest::hit(id, std::move(text));
    made.block = block;
    return made;
}

} // namespace

TEST(MarginAskRequest, WordsEachFormOfTurn) {
    struct Case {
        const char* name;
        Thread thread;
        Request expected;
    };
    // The question quotes the words trimmed, but the explain search text takes them as they are,
    // blanks included. An ask searches for its trimmed question, a blank and the words, so a
    // thread without words leaves a blank at the end. A follow-up sends only the new question and
    // moves the earlier turns into the context. A thread with nothing waiting is worded as an
    // explanation, whatever its kind.
    const std::vector<Case> cases{
        {"explain", thread(ThreadKind::explain, QStringLiteral(" tidal bore "), {}, std::nullopt),
         {"Explain these words from the page, in plainer words, without repeating them: \"tidal bore\"", std::nullopt, " tidal bore "}},
        {"explain without words", thread(ThreadKind::explain, std::nullopt, {}, std::nullopt),
         {"Explain these words from the page, in plainer words, without repeating them: \"\"", std::nullopt, ""}},
        {"ask", thread(ThreadKind::ask, QStringLiteral("tidal bore"), {reader(" Why here? ")}, 0),
         {"About these words from the page: \"tidal bore\"\nWhy here?", std::nullopt, "Why here? tidal bore"}},
        {"ask without words", thread(ThreadKind::ask, std::nullopt, {reader("Why?")}, 0),
         {"About these words from the page: \"\"\nWhy?", std::nullopt, "Why? "}},
        {"follow-up", thread(ThreadKind::ask, QStringLiteral("bore"), {reader("Why?"), claude({"The bay narrows."}, "It does not say when."), reader("And then?")}, 2),
         {"And then?", "The note so far:\nOn these words: \"bore\"\nReader: Why?\nYou: The bay narrows. It does not say when.", "And then? bore"}},
        {"follow-up without words", thread(ThreadKind::draw, std::nullopt, {claude({}, "Only a remark."), reader("More?")}, 1),
         {"More?", "The note so far:\nYou: Only a remark.", "More? "}},
        {"nothing waiting", thread(ThreadKind::read, QStringLiteral("w"), {}, std::nullopt),
         {"Explain these words from the page, in plainer words, without repeating them: \"w\"", std::nullopt, "w"}},
    };
    // With no other notes, highlights, gist or place, the result depends on the thread alone.
    for (const Case& c : cases)
        EXPECT_EQ(request(c.thread, {}, {}, std::nullopt, std::nullopt), c.expected) << c.name;
}

TEST(MarginAskRequest, AChatCarriesTheReadersReading) {
    std::vector<Thread> others;
    // Ten answered notes, two more than are kept.
    for (int i = 0; i < 10; ++i)
        others.push_back(thread(ThreadKind::ask, QStringLiteral("words %1").arg(i),
                                {reader("q"), claude({QStringLiteral("Reply %1.").arg(i)}, std::nullopt, {"A chart."})}, std::nullopt));
    // Neither this thread nor the next may appear among the notes: one is a chat, the other has no
    // answer yet.
    others.push_back(thread(ThreadKind::chat, QStringLiteral("chat"), {claude({"Not a note."})}, std::nullopt));
    others.push_back(thread(ThreadKind::explain, QStringLiteral("unanswered"), {reader("q")}, 0));
    std::vector<QString> highlights;
    for (int i = 0; i < 9; ++i) highlights.push_back(QStringLiteral("Highlight %1").arg(i));
    std::vector<Message> messages;
    for (int i = 0; i < 9; ++i) messages.push_back(reader(QStringLiteral("Turn %1").arg(i)));
    // The tenth message, at index 9, is the one waiting; the nine before it are the conversation
    // so far.
    messages.push_back(reader(QStringLiteral(" Now? ")));

    const Request made = request(thread(ThreadKind::chat, std::nullopt, messages, 9), others, highlights,
                                 QStringLiteral("Why tides? The moon."), QStringLiteral("The reader's place."));
    EXPECT_EQ(made.question, QStringLiteral("Now?"));
    EXPECT_EQ(made.search, QStringLiteral("Now?"));
    // The counts say how many were really sent, so that the line telling the reader what was read
    // can be right.
    EXPECT_EQ(made.notes, 8);
    EXPECT_EQ(made.highlights, 8);
    EXPECT_TRUE(made.gist);
    EXPECT_TRUE(made.place);
    const QStringList lines = made.context->split('\n');
    EXPECT_EQ(lines[0], QStringLiteral("What you said this document is, earlier: Why tides? The moon."));
    EXPECT_EQ(lines[1], QStringLiteral("The reader's place."));
    EXPECT_EQ(lines[2], QStringLiteral("The reader's notes on this document:"));
    // The last eight notes are kept, so the list starts at number 2. The reply's caption follows
    // its sentences.
    EXPECT_EQ(lines[3], QStringLiteral("- On \"words 2\": Reply 2. A chart."));
    EXPECT_EQ(lines[11], QStringLiteral("What the reader highlighted:"));
    EXPECT_EQ(lines[12], QStringLiteral("- Highlight 1"));
    EXPECT_EQ(lines[20], QStringLiteral("Reader: Turn 3"));
    EXPECT_EQ(lines.last(), QStringLiteral("Reader: Turn 8"));

    // A first question with nothing around it has no context at all, and a gist without text isn't
    // counted as given.
    const Request empty = request(thread(ThreadKind::chat, std::nullopt, {reader("Hi")}, 0), {}, {}, QString(), std::nullopt);
    EXPECT_EQ(empty, (Request{"Hi", std::nullopt, "Hi", 0, 0, false, false}));
}

TEST(MarginAskPlace, NamesWhereTheReaderStands) {
    using Standing = SectionPlace::Standing;
    // The third section has no title and is named after the one before it. The current section is
    // named once, as the place, and not again among those opened.
    const std::vector<SectionPlace> four{{"S1", Standing::read, false},
                                         {"S2", Standing::begun, true},
                                         {std::nullopt, Standing::begun, false},
                                         {"S4", Standing::notOpened, false}};
    EXPECT_EQ(readerPlace(four), QStringLiteral("The reader's place in this document: in \"S2\", section 2 of 4; "
                                                "read: \"S1\"; opened, not finished: \"S2, continued\"; not opened: \"S4\"."));
    // In a document of a single section the place would tell nothing, so there is none.
    EXPECT_FALSE(readerPlace({{"Only", Standing::read, true}}));

    // An untitled section with no title before it is named by its number. With T1 to T14 this
    // makes 15 read sections; 12 are named, up to T11, and the other 3 are counted.
    std::vector<SectionPlace> many{{std::nullopt, Standing::read, false}};
    for (int i = 1; i < 15; ++i) many.push_back({QStringLiteral("T%1").arg(i), Standing::read, false});
    many.push_back({QStringLiteral("Now"), Standing::begun, true});
    const QString place = *readerPlace(many);
    EXPECT_TRUE(place.contains(QStringLiteral("read: \"Section 1\", \"T1\", ")));
    EXPECT_TRUE(place.endsWith(QStringLiteral("\"T11\" and 3 more.")));

    // When no section is marked as current, the part that says where the reader is falls away and
    // the lists remain.
    const std::vector<SectionPlace> noCurrent{{"A", Standing::read, false}, {"B", Standing::notOpened, false}};
    EXPECT_EQ(readerPlace(noCurrent), QStringLiteral("The reader's place in this document: read: \"A\"; not opened: \"B\"."));
}

TEST(MarginAskRead, SaysWhatAnAnswerRead) {
    struct Case {
        Read read;
        QString line;
    };
    // In order: gist, openings, sections in all, passages, page sections, cited sources, notes,
    // highlights, place, searches and file passages.
    Read everything{true, 12, 40, 1, 2, 1, 3, 1, true, 2, 1};
    // The total is shown only when it is larger than the number of openings read: 12 of 40, but
    // plain 1 for 1 of 1. Parts that are zero are left out, and each count has its own singular.
    const std::vector<Case> cases{
        {Read{}, "Read: nothing"},
        {Read{false, 12, 40}, "Read: 12 of 40 section openings"},
        {Read{false, 1, 1}, "Read: 1 section opening"},
        {Read{false, 3, 0}, "Read: 3 section openings"},
        {Read{false, 0, 0, 0, 1}, "Read: this page's section"},
        {everything, "Read: gist, 12 of 40 section openings, 1 passage, this page's 2 sections, 1 cited source, "
                     "3 notes, 1 highlight, your place, 2 searches, 1 file passage"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read.line(), c.line);
}

TEST(MarginAskSources, ChoosesOpeningsForAQuestionAboutTheWhole) {
    std::vector<Opening> thirty;
    std::vector<PassageHit> all;
    for (int s = 0; s < 30; ++s) {
        // The block range stops before its end: section 3 runs from 6 to 8 and owns blocks 6 and
        // 7.
        thirty.push_back({QStringLiteral("S%1").arg(s), {2 * s, 2 * s + 2}});
        all.push_back(passage(100 + 2 * s, 2 * s, QStringLiteral("Opening %1.").arg(s)));
        all.push_back(passage(101 + 2 * s, 2 * s + 1, QStringLiteral("More %1.").arg(s)));
    }
    const auto [chosen, k] = openings(thirty, all);
    // At most 12 openings are taken, spread evenly over the document. With 30 sections the step is
    // 2.5, rounded down: 0, 2, 5, 7 and so on up to 27.
    EXPECT_EQ(k, 12);
    std::vector<int> blocks;
    // Each section has two blocks, so half the block number, rounded down, is the section.
    for (const PassageHit& p : chosen) blocks.push_back(p.block / 2);
    EXPECT_EQ(blocks, (std::vector<int>{0, 2, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27}));
    // A passage is given its section's title as heading, which the ones built above did not set.
    EXPECT_EQ(chosen[1].heading, QStringLiteral("S2"));

    const std::vector<Opening> five(thirty.begin(), thirty.begin() + 5);
    const auto [few, fewK] = openings(five, all);
    EXPECT_EQ(fewK, 5);
    // All five openings are taken, and three further passages fill the answer up to eight. The
    // first number returned still counts openings only.
    ASSERT_EQ(few.size(), 8u);
    // The added passages are sorted in among the openings, so the text reads in document order.
    EXPECT_TRUE(std::is_sorted(few.begin(), few.end(), [](const auto& a, const auto& b) { return a.block < b.block; }));
}

TEST(MarginAskSources, TellsASpecificQuestion) {
    const std::vector<PassageHit> all{passage(1, 0, QStringLiteral("Herons hunt in the creeks.")),
                                      passage(2, 1, QStringLiteral("Cordgrass holds the mud."))};
    struct Case {
        const char* question;
        bool specific;
    };
    // A question is specific when a single passage holds what it asks about. Herons and hunt stand
    // in the same one, but herons and cordgrass stand in two different ones, so that question is
    // not. Questions about the reading as a whole are not either, whatever blanks surround them.
    for (const Case& c : std::vector<Case>{{"What am I still missing?", false},
                                           {"  What should I reread?\n", false},
                                           {"herons", true},
                                           {"Where do herons hunt?", true},
                                           {"Do herons eat cordgrass?", false},
                                           {"it is as of", false}})
        EXPECT_EQ(isSpecific(QString::fromUtf8(c.question), all), c.specific) << c.question;
}

TEST(MarginAskSources, GathersFromTheThreadsOwnDocument) {
    QuizTest::SmallLibrary library;
    const auto entry = library.store->loadEntry(library.marsh);
    const ReadingPlan plan(entry->document, ReadingPlan::Options(), false);

    // A word of block 3 (index 3 is "Herons hunt ...").
    int token = 0;
    while (plan.tokens[std::size_t(token)].block != 3) ++token;
    // A selection of one word, the first of block 3, which is enough to make the block count as
    // selected.
    const Place at = place(WordRange{token, token, {}, {}, {}}, plan);
    EXPECT_EQ(at.blocks, std::vector<int>{3});
    const Sources asked = gather(*library.store, Request{"q", std::nullopt, "cordgrass mud"}, at, false);
    ASSERT_FALSE(asked.passages.empty());
    // The selected block comes first, ahead of anything the search finds elsewhere.
    EXPECT_EQ(asked.passages.front().block, 3);
    EXPECT_EQ(asked.limit, 8);
    EXPECT_EQ(asked.read.passages, int(asked.passages.size()));
    std::set<std::int64_t> ids;
    // insert reports false for an id it already holds, so a passage that is both selected and
    // found by the search may appear only once.
    for (const auto& p : asked.passages) EXPECT_TRUE(ids.insert(p.id).second);

    // This question isn't specific, so each section is represented by its opening and the larger
    // limit of 12 applies.
    const Sources whole = gather(*library.store, Request{"What am I still missing?", std::nullopt, "What am I still missing?", 0, 0, true}, at, true);
    EXPECT_EQ(whole.limit, 12);
    EXPECT_EQ(whole.read.openings, int(at.sections.size()));
    // Taken over from the request, where the sixth value says a gist was sent.
    EXPECT_TRUE(whole.read.gist);
    EXPECT_FALSE(whole.openingsOnly);

    // With no selection and nothing to search for there is no ground for choosing a passage, so
    // none is given.
    const Place elsewhere = place(std::nullopt, plan);
    EXPECT_TRUE(elsewhere.blocks.empty());
    EXPECT_TRUE(gather(*library.store, Request{"q", std::nullopt, ""}, elsewhere, false).passages.empty());

    Sources partial;
    partial.openingsOnly = true;
    PassageAnswer answer{{}, 0, {}, QStringLiteral("Not said.")};
    // An answer that has seen only the openings can't tell what the document leaves out, so its
    // remark on that is removed.
    EXPECT_FALSE(partial.checked(answer).unsaid);
    partial.openingsOnly = false;
    // The same answer is checked again and still has its remark: checked returns a changed result
    // and leaves the one it was given alone.
    EXPECT_EQ(partial.checked(answer).unsaid, QStringLiteral("Not said."));
}
