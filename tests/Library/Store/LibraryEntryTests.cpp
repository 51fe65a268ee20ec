/*
 * Checks how a library entry is stored as JSON, how its summary is counted, and how a document's
 * type is chosen from its source. The entry tests build on one small document of five words, so
 * the expected counts can be added up by hand. The type test runs a table in which several rows
 * satisfy more than one rule, which pins the order of the rules.
 */
#include "Library/Store/DocumentType.h"
#include "Library/Store/LibraryEntry.h"
#include "Reading/ReadingPlan.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Holds 3 + 2 = 5 words and the creation time 100 that the sort date falls back to. The id is new
// on each call, so two results differ and a test must compare with the document it already holds.
Document twoParagraphs() {
    Document document;
    document.id = QUuid::createUuid();
    document.title = "Notes";
    document.createdAt = Date{100};
    Block first{"b1", Block::Kind::paragraph(), {lumera::Run{"one two three"}}, {}, {}, {}};
    Block second{"b2", Block::Kind::paragraph(), {lumera::Run{"four five"}}, {}, {}, {}};
    document.blocks = {first, second};
    return document;
}

} // namespace

TEST(LibraryEntry, JsonWritesOptionalDatesOnlyWhenPresent) {
    LibraryEntry entry{twoParagraphs(), 2, std::nullopt, std::nullopt};
    Json json = JsonCoding::encode(entry);
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"document", "position"}));
    EXPECT_EQ(JsonCoding::decode<LibraryEntry>(json), entry);

    entry.lastOpenedAt = Date{1.5};
    // Zero is a real time, so it must be written and read back as present, not dropped as if
    // unset.
    entry.finishedAt = Date{0};
    json = JsonCoding::encode(entry);
    EXPECT_EQ(json["lastOpenedAt"], Json(1.5));
    EXPECT_EQ(json["finishedAt"], Json(0.0));
    EXPECT_EQ(JsonCoding::decode<LibraryEntry>(json), entry);

    // The position has no default: decoding throws without it, whereas absent dates decode to
    // nullopt.
    Json missing = json;
    missing.erase("position");
    EXPECT_THROW(JsonCoding::decode<LibraryEntry>(missing), JsonDecodeError);
}

TEST(LibraryEntry, SummaryAndWordsReadComeFromTheEntryAlone) {
    LibraryEntry entry{twoParagraphs(), 4, Date{200}, std::nullopt};
    LibrarySummary summary = entry.summary();
    EXPECT_EQ(summary.wordCount, 5);
    EXPECT_EQ(summary.tokenCount, 5);
    EXPECT_EQ(summary.wordsRead, 4);
    EXPECT_EQ(summary.notes, 0);
    EXPECT_EQ(summary.read, DocumentRead{});
    EXPECT_EQ(summary.blocksHash, entry.document.blocksHash());
    EXPECT_EQ(summary.sortDate(), Date{200});
    // With no opening time, the sort date goes from 200 to the document's creation time, 100.
    summary.lastOpenedAt.reset();
    EXPECT_EQ(summary.sortDate(), Date{100});

    // A finished entry counts all 5 words as read even with the position back at 0.
    entry.position = 0;
    entry.finishedAt = Date{300};
    EXPECT_EQ(entry.wordsRead(), 5);
}

// What a view shows of an entry not listed yet takes its counts from a reading plan of it:
// the plan's words and tokens are the document's own, cards and separators included.
TEST(LibraryEntry, ShownSummaryFromAPlanIsTheSummaryWithoutItsHash) {
    Document document = twoParagraphs();
    document.blocks.push_back({"b3", Block::Kind::code("sh"), {lumera::Run{"ls -la"}}, {}, {}, {}});
    document.blocks.push_back({"b4", Block::Kind::separator(), {}, {}, {}, {}});
    document.blocks.push_back({"b5", Block::Kind::quote(), {lumera::Run{"six, seven."}}, {}, {}, {}});
    for (const std::optional<Date>& finished : {std::optional<Date>(), std::optional<Date>(Date{300})}) {
        const LibraryEntry entry{document, 3, Date{200}, finished};
        const ReadingPlan plan(entry.document, ReadingPlan::Options(), false);
        const LibrarySummary shown = entry.shownSummary({plan.wordCount(), int(plan.tokens.size())});
        LibrarySummary whole = entry.summary();
        // The prose gives 3 + 2 + 2 = 7 words and the code block none; the code and separator
        // blocks together bring the tokens to 8.
        EXPECT_EQ(whole.wordCount, 7);
        EXPECT_EQ(whole.tokenCount, 8);
        EXPECT_TRUE(shown.blocksHash.isEmpty());
        // The hash is the one field expected to differ, so clearing it lets the comparison cover
        // the rest.
        whole.blocksHash.clear();
        EXPECT_EQ(shown, whole);
    }
}

TEST(DocumentType, FollowsTheFirstRuleThatApplies) {
    struct Case {
        Source::Kind kind;
        std::optional<QString> app;
        std::optional<QString> url;
        DocumentType expected;
    };
    // Research wins over the app and the .pdf ending, web over .pdf, and a chat app over .md. App
    // names match by exact case ("claude" gives a note), while file endings ignore it ("x.MD" is
    // markdown).
    const Case cases[] = {
        {Source::Kind::research, QString("Claude"), QString("file:///a.pdf"), DocumentType::page},
        {Source::Kind::web, std::nullopt, QString("https://x.org/paper.pdf"),
         DocumentType::article},
        {Source::Kind::selection, QString("Claude"), std::nullopt, DocumentType::aiChat},
        {Source::Kind::file, QString("kitty"), QString("file:///notes.md"), DocumentType::aiChat},
        {Source::Kind::selection, QString("claude"), std::nullopt, DocumentType::note},
        {Source::Kind::file, std::nullopt, QString("file:///x.MD"), DocumentType::markdown},
        {Source::Kind::file, std::nullopt, QString("file:///x.mdown"), DocumentType::markdown},
        {Source::Kind::file, std::nullopt, QString("file:///Report.PDF"), DocumentType::pdf},
        {Source::Kind::file, std::nullopt, QString("file:///a.docx"), DocumentType::document},
        {Source::Kind::file, std::nullopt, QString("file:///a.txt"), DocumentType::note},
        {Source::Kind::paste, std::nullopt, std::nullopt, DocumentType::note},
    };
    for (const Case& c : cases) {
        Source source;
        source.kind = c.kind;
        source.app = c.app;
        if (c.url) source.url = QUrl(*c.url);
        EXPECT_EQ(DocumentType(source), c.expected) << c.url.value_or("-").toStdString();
    }
    for (DocumentType::Value value : DocumentType::allCases)
        EXPECT_EQ(DocumentType::fromRawValue(DocumentType(value).rawValue()), DocumentType(value));
    // A raw value that is not known gives an empty result, not a default type.
    EXPECT_FALSE(DocumentType::fromRawValue("Article"));
}
