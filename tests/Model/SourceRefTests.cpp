/*
 * Checks references to a quoted source: their failure messages, location texts, stored JSON,
 * equality and hashes. A reference joins a place, either a passage or lines of a file, with a
 * quote and a check, and a failed check holds a Failure whose payload belongs to its kind. The
 * small templates carry values through compact JSON text, so the literal strings in the tests pin
 * down the stored format. Shared values are constants or built anew by snapshot(), and a test that
 * needs a variation alters its own copy.
 */
#include "Model/SourceRef.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

using Check = SourceRef::Check;
using Failure = SourceRef::Failure;
using Kind = Failure::Kind;

const Check refPassed = Check::passed(SourceRef::QuoteKind::code);
const Check refUnchecked = Check::unchecked();

// The last member, original, stays empty here. LocationOfASource fills it in on a copy to see the
// location change.
CitedFile snapshot() {
    return {SourceRecord{Date{10.5}, 42, 1700000000.25, QStringLiteral("ab12")},
            {QStringLiteral("int x = 1;"), QString()},
            2,
            std::nullopt};
}

template <class T> std::string refWritten(const T& value) {
    return JsonCoding::compact(JsonCoding::encode(value));
}

// Anything the text form loses shows up as a difference between the argument and the result.
template <class T> T refReadBack(const T& value) {
    return JsonCoding::decode<T>(JsonCoding::parse(refWritten(value)));
}

// T cannot be deduced from the text, so callers name it, as in refRead<Check>. The text must be
// valid JSON, so that an exception tells about the decoding and not about the syntax.
template <class T> T refRead(const char* text) {
    return JsonCoding::decode<T>(Json::parse(text));
}

} // namespace

TEST(SourceRef, FailureSentencesAndWhetherLinesMayShow) {
    struct Case {
        Failure failure;
        const char* message;
        bool mayShowLines;
    };
    // The line count picks the word form: 1 gives "line", while 12 and 0 give "lines". The found
    // line of notAtLines(7) appears in the message, but the block of notAtBlock("b7") does not.
    const std::vector<Case> cases{
        {{Kind::outsideFolder}, "Path is outside the folder", false},
        {{Kind::notInCopy}, "File was not among what the run could read", false},
        {Failure::noSuchLines(12), "File has 12 lines", true},
        {Failure::noSuchLines(1), "File has 1 line", true},
        {Failure::noSuchLines(0), "File has 0 lines", true},
        {{Kind::tooWide}, "Cites too many lines", true},
        {{Kind::tooShort}, "Quote too short to check", true},
        {Failure::notAtLines(7), "Quote is at line 7, not these", true},
        {{Kind::notInFile}, "Quote is not in this file", true},
        {{Kind::documentNotRead}, "Document was not in this run", false},
        {{Kind::noSuchBlock}, "No such passage in this document", true},
        {Failure::notAtBlock(QStringLiteral("b7")), "Quote is in another passage of this document",
         true},
        {{Kind::notInDocument}, "Quote is not in this document", true},
        {{Kind::documentByLine}, "Cites a document by line, not by passage", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.failure.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(c.failure.mayShowLines(), c.mayShowLines) << c.message;
    }
}

TEST(SourceRef, FailuresCompareByCaseAndTheirOwnPayload) {
    EXPECT_EQ(Failure::notAtLines(3), Failure::notAtLines(3));
    EXPECT_NE(Failure::notAtLines(3), Failure::notAtLines(4));
    // The same number under two kinds must not compare equal: 3 is the line where the quote was
    // found in one and the length of the file in the other.
    EXPECT_NE(Failure::notAtLines(3), Failure::noSuchLines(3));
    EXPECT_NE(Failure::notAtBlock("b1"), Failure::notAtBlock("b2"));
    Failure stray{Kind::tooWide};
    stray.fileLines = 9; // a payload of another case does not count
    EXPECT_EQ(stray, Failure{Kind::tooWide});
    EXPECT_NE(Check::passed(SourceRef::QuoteKind::code), Check::passed(SourceRef::QuoteKind::doc));
    // A check's state takes part in equality too, not just the payload it carries.
    EXPECT_NE(Check::unchecked(), Check::failed({Kind::tooWide}));
}

TEST(SourceRef, LocationOfASource) {
    SourceRef::Passage titled{QStringLiteral("notes.md"), std::nullopt, QStringLiteral("Notes"),
                              "b3"};
    SourceRef::Passage untitled{QStringLiteral("notes.md"), std::nullopt, std::nullopt, "b3"};
    // A copy of the snapshot that names another file as its original, which changes what the
    // location shows.
    CitedFile standIn = snapshot();
    standIn.original = QStringLiteral("docs/report.pdf");
    struct Case {
        SourceRef source;
        QString location;
    };
    // A passage shows its title, or its path when it has none, and never its block here. For
    // files, 12 to 12 shortens to ":12", and the backward range 5 to 3 is shown as given, not
    // swapped. An original replaces both path and lines. The last row has a snapshot without an
    // original and keeps "src/a.c:1-2", so the snapshot alone changes nothing.
    const std::vector<Case> cases{
        {SourceRef::inPassage(titled, "q", refUnchecked), QStringLiteral("Notes")},
        {SourceRef::inPassage(untitled, "q", refUnchecked), QStringLiteral("notes.md")},
        {SourceRef::inFile("src/a.c", 12, 12, "q", refUnchecked), QStringLiteral("src/a.c:12")},
        {SourceRef::inFile("src/a.c", 12, 18, "q", refUnchecked), QStringLiteral("src/a.c:12-18")},
        {SourceRef::inFile("src/a.c", 5, 3, "q", refUnchecked), QStringLiteral("src/a.c:5-3")},
        {SourceRef::inFile("docs/report.txt", 1, 2, "q", refPassed, standIn),
         QStringLiteral("docs/report.pdf")},
        {SourceRef::inFile("src/a.c", 1, 2, "q", refPassed, snapshot()),
         QStringLiteral("src/a.c:1-2")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.source.location(), c.location);
}

TEST(SourceRef, QuoteKindsHaveTextsAndLabels) {
    using QuoteKind = SourceRef::QuoteKind;
    // The two conversions must undo each other for these kinds, or a stored kind would be read
    // back as another or not at all.
    for (auto kind : {QuoteKind::code, QuoteKind::comment, QuoteKind::doc})
        EXPECT_EQ(SourceRef::quoteKind(SourceRef::rawValue(kind)), kind);
    EXPECT_EQ(SourceRef::label(QuoteKind::comment), QStringLiteral("Comment"));
    // Unknown texts give nullopt instead of a default kind, and the match respects case: "Code" is
    // not accepted.
    EXPECT_EQ(SourceRef::quoteKind("Code"), std::nullopt);
    EXPECT_EQ(SourceRef::quoteKind(""), std::nullopt);
}

TEST(SourceRef, ChecksAreStoredAsCaseObjects) {
    struct Case {
        Check check;
        const char* json;
    };
    // A case is an object with its name as the single key. A failed check nests two of them:
    // "failed" holds the failure under "_0", and that failure is again keyed by its kind, with
    // named payload members such as "found". A case without payload still writes an empty object.
    const std::vector<Case> cases{
        {Check::unchecked(), R"({"unchecked":{}})"},
        {Check::passed(SourceRef::QuoteKind::comment), R"({"passed":{"_0":"comment"}})"},
        {Check::failed(Failure::notAtLines(30)),
         R"({"failed":{"_0":{"notAtLines":{"found":30}}}})"},
        {Check::failed(Failure::noSuchLines(4)),
         R"({"failed":{"_0":{"noSuchLines":{"fileLines":4}}}})"},
        {Check::failed(Failure::notAtBlock("b9")),
         R"({"failed":{"_0":{"notAtBlock":{"found":"b9"}}}})"},
        {Check::failed({Failure::Kind::documentByLine}),
         R"({"failed":{"_0":{"documentByLine":{}}}})"},
    };
    for (const auto& c : cases) {
        // Writing and reading are each held against the literal text. A round trip alone would
        // still pass if both sides changed the format together.
        EXPECT_EQ(refWritten(c.check), c.json);
        EXPECT_EQ(refRead<Check>(c.json), c.check) << c.json;
    }
}

TEST(SourceRef, ASourceWithoutPassageOrFileWritesExactlyFiveKeys) {
    // No snapshot is passed, so no key for it may appear. Both from and to are written even when
    // they are the same line.
    const SourceRef source = SourceRef::inFile("a.md", 1, 1, "x", Check::unchecked());
    EXPECT_EQ(refWritten(source),
              R"({"path":"a.md","from":1,"to":1,"quote":"x","check":{"unchecked":{}}})");
    EXPECT_EQ(refReadBack(source), source);
}

TEST(SourceRef, CheckObjectsNeedExactlyOneKnownCase) {
    // These cover a misspelt case name, an unknown quote kind, payloads left out, a misspelt
    // failure name and a payload that is not an object.
    const std::vector<const char*> unreadableChecks{
        R"({"pased":{"_0":"code"}})",
        R"({"passed":{"_0":"prose"}})",
        R"({"passed":{}})",
        R"({"failed":{"_0":{"notAtLines":{}}}})",
        R"({"failed":{"_0":{"notAtLine":{"found":3}}}})",
        R"({"unchecked":true})",
    };
    for (const char* json : unreadableChecks)
        EXPECT_THROW(refRead<Check>(json), JsonDecodeError) << json;

    // EXPECT_THROW would not show the message, which is checked as well. FAIL() catches the case
    // where nothing is thrown.
    try {
        refRead<Check>(R"({"unchecked":{},"passed":{"_0":"doc"}})");
        FAIL();
    } catch (const JsonDecodeError& error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
    // Only known case names are counted. "verdict" is ignored, which leaves one case, whereas the
    // two known names above are one too many.
    EXPECT_EQ(refRead<Check>(R"({"passed":{"_0":"doc"},"verdict":{}})"),
              Check::passed(SourceRef::QuoteKind::doc));
}

TEST(SourceRef, EqualSourcesHashEquallySoTheyCanKeyATable) {
    Failure stray{Kind::tooWide};
    stray.fileLines = 9; // not part of this case, so not part of its hash
    EXPECT_EQ(std::hash<Failure>{}(stray), std::hash<Failure>{}(Failure{Kind::tooWide}));

    const SourceRef base = SourceRef::inFile("src/a.c", 3, 4, "q", refPassed, snapshot());
    // The next two keys differ from base in their check alone, and from each other only in the
    // line found, 30 against 31.
    SourceRef moved = base;
    moved.check = Check::failed(Failure::notAtLines(30));
    SourceRef movedElsewhere = base;
    movedElsewhere.check = Check::failed(Failure::notAtLines(31));
    const SourceRef passage =
        SourceRef::inPassage({"n.md", std::nullopt, std::nullopt, "b2"}, "q", refUnchecked);

    QHash<SourceRef, QString> verdicts;
    verdicts.insert(base, "base");
    verdicts.insert(moved, "moved");
    verdicts.insert(movedElsewhere, "elsewhere");
    verdicts.insert(passage, "passage");
    // This key is rebuilt from JSON but equals moved, so the insert replaces that value instead of
    // adding a fifth entry.
    verdicts.insert(refReadBack(moved), "moved again");
    EXPECT_EQ(verdicts.value(base), QStringLiteral("base"));
    EXPECT_EQ(verdicts.value(moved), QStringLiteral("moved again"));
    EXPECT_EQ(verdicts.value(movedElsewhere), QStringLiteral("elsewhere"));
    // Looks up with a decoded copy, so the passage form must keep its hash and equality through
    // JSON as well.
    EXPECT_EQ(verdicts.value(refReadBack(passage)), QStringLiteral("passage"));
}
