/*
 * Checks the stored summary of a document: how a gist and takeaways are cleaned and filtered, how
 * records are combined, and how a record is tied to the text it describes. The first tests use
 * hand-made records; the later ones build a reading plan from a short document and pass proposed
 * takeaways through it. Two rules run through them. A takeaway list that is present but empty
 * still counts as a summary, and the content hash decides whether a record fits a text.
 */
#include "Model/Salience.h"
#include "Reading/ReadingPlanTestSupport.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

// As long as a SHA-256 in hexadecimal, though these stand for no real text; two of them are enough
// to say same text or other text.
const QString hashA = QString(64, u'a');
const QString hashB = QString(64, u'b');

// Model and hash have defaults, so two records are about the same text unless a test passes
// another hash. No read-along markers are set.
Salience record(std::optional<QString> gist,
                std::optional<std::vector<Salience::Takeaway>> takeaways,
                QString model = QStringLiteral("m1"), QString hash = hashA) {
    return {gist, takeaways, std::nullopt, model, hash};
}

} // namespace

TEST(Salience, CheckedGistCleansWhiteSpaceAndCutsAtSentenceEnds) {
    const QString a419 = repeated(QStringLiteral("a"), 419);
    // Makes 840 units but 420 characters, so a limit counted in units would wrongly cut it.
    const QString e420 = repeated(QStringLiteral("e\u0301"), 420); // one character, two units
    struct Case {
        const char* what;
        std::optional<QString> given;
        std::optional<QString> checked;
    };
    // The limit is 420 characters, and longer text is cut back to the last sentence end within it.
    // "One. " with 415 letters and a full stop is 5 + 415 + 1 = 421, so that second end lies one
    // too far and "One." remains. An end mark needs white space after it, which is why "z."
    // repeated 211 times has no place to cut and gives nothing.
    const std::vector<Case> cases{
        {"absent", std::nullopt, std::nullopt},
        {"only white space", QStringLiteral(" \t\n\u00A0\u2003 "), std::nullopt},
        {"runs of white space", QStringLiteral("  Heat\t\tmoves.\r\n\nWhy?\u00A0 "),
         QStringLiteral("Heat moves. Why?")},
        {"420 characters kept whole", a419 + ".", a419 + "."},
        {"420 characters of two units each", e420, e420},
        {"421 cut at the last break within 420", a419 + ". b.", a419 + "."},
        {"break at 421 skipped", QStringLiteral("One. ") + repeated("c", 415) + ". d.",
         QStringLiteral("One.")},
        {"closing quote stays with its sentence",
         QStringLiteral("He said \u201Cstop.\u201D ") + repeated("x", 420),
         QStringLiteral("He said \u201Cstop.\u201D")},
        {"never the question alone", QStringLiteral("Why? ") + repeated("y", 420), std::nullopt},
        {"question and answer kept", QStringLiteral("Why? Because. ") + repeated("y", 420),
         QStringLiteral("Why? Because.")},
        {"no break at all", repeated("z", 421), std::nullopt},
        {"end mark without a space after it", repeated("z.", 211), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Salience::checkedGist(c.given), c.checked) << c.what;
}

TEST(Salience, GistPartsSplitsAnOpeningQuestionOnly) {
    using Parts = Salience::GistParts;
    struct Case {
        QString gist;
        Parts parts;
    };
    // The question must be the first sentence, may end in a closing quote or bracket, and needs
    // spaces or tabs and then an answer after it. Otherwise the gist comes back whole and
    // untrimmed, as with "Why?   ". A line break is no separator, and one at the end of the answer
    // stays.
    const std::vector<Case> cases{
        {"Why? Because x.", {QStringLiteral("Why?"), "Because x."}},
        {"Why?  \t Because x. \t", {QStringLiteral("Why?"), "Because x."}},
        {"Why? Because x.\n", {QStringLiteral("Why?"), "Because x.\n"}},
        {"Heat moves. Why?", {std::nullopt, "Heat moves. Why?"}},
        {"Heat moves! Why? So.", {std::nullopt, "Heat moves! Why? So."}},
        {"Why?", {std::nullopt, "Why?"}},
        {"Why?   ", {std::nullopt, "Why?   "}},
        {"Why?\nBecause.", {std::nullopt, "Why?\nBecause."}},
        {"She asked \u201Cwhy?\u201D Because.",
         {QStringLiteral("She asked \u201Cwhy?\u201D"), "Because."}},
        {"Was it (really?) It was.", {QStringLiteral("Was it (really?)"), "It was."}},
        {" ? x", {QStringLiteral(" ?"), "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Salience::gistParts(c.gist), c.parts) << c.gist.toStdString();
}

TEST(Salience, ReadAlongMarkersAreASet) {
    Salience salience = record(std::nullopt, std::nullopt);
    EXPECT_FALSE(salience.isReadAlong(QStringLiteral("s3")));
    // Asking twice leaves one marker, stored as "guide/" and the section key.
    Salience marked = salience.readAlong(QStringLiteral("s3")).readAlong(QStringLiteral("s3"));
    EXPECT_EQ(marked.formatsAsked, (std::set<QString>{QStringLiteral("guide/s3")}));
    EXPECT_TRUE(marked.isReadAlong(QStringLiteral("s3")));
    // The whole key has to match: "s3" must not stand for "s30". Callers pass the bare key,
    // without the prefix.
    EXPECT_FALSE(marked.isReadAlong(QStringLiteral("s30")));
    EXPECT_FALSE(marked.isReadAlong(QStringLiteral("guide/s3")));
}

TEST(Salience, SummarizedKeepsMarkersModelAndHash) {
    const Salience current = record(std::nullopt, std::nullopt).readAlong(QStringLiteral("s1"));
    const std::vector<Salience::Takeaway> points{
        {QStringLiteral("Heat flows."), QStringLiteral("s2")}};
    // Differs from the current record in model and hash too, so the checks below can tell which
    // side each member came from.
    const Salience newer =
        record(QStringLiteral("Why? Heat."), points, QStringLiteral("m2"), hashB);

    // The gist and takeaways come from the newer record; the markers, model and hash stay those of
    // the current one.
    const Salience merged = current.summarized(newer);
    EXPECT_EQ(merged.gist, newer.gist);
    EXPECT_EQ(merged.takeaways, points);
    EXPECT_EQ(merged.formatsAsked, current.formatsAsked);
    EXPECT_EQ(merged.model, QStringLiteral("m1"));
    EXPECT_EQ(merged.contentHash, hashA);

    // The newer record has no takeaways at all, yet the result holds an empty list. That marks the
    // text as summarized, with nothing to show.
    const Salience nothing = current.summarized(record(std::nullopt, std::nullopt));
    EXPECT_TRUE(nothing.hasSummary());
    EXPECT_TRUE(nothing.takeaways->empty());
}

TEST(Salience, MergingUnitesMarkersAndPrefersAWrittenSummary) {
    const std::vector<Salience::Takeaway> mine{{QStringLiteral("Mine."), QStringLiteral("s1")}};
    const std::vector<Salience::Takeaway> theirs{{QStringLiteral("Theirs."), QStringLiteral("s2")}};
    const Salience blank = record(std::nullopt, std::nullopt).readAlong(QStringLiteral("s1"));
    const Salience written = record(QStringLiteral("Gist."), theirs, QStringLiteral("m2"))
                                 .readAlong(QStringLiteral("s9"));

    // The record without a summary takes the other's gist and takeaways together with the model
    // that wrote them, and the markers of both are joined.
    const Salience filled = blank.merging(written);
    EXPECT_EQ(filled.gist, QStringLiteral("Gist."));
    EXPECT_EQ(filled.takeaways, theirs);
    EXPECT_EQ(filled.model, QStringLiteral("m2"));
    EXPECT_EQ(filled.formatsAsked, (std::set<QString>{"guide/s1", "guide/s9"}));

    // A record that already has a summary keeps its own gist and takeaways together.
    const Salience own = record(std::nullopt, mine);
    const Salience kept = own.merging(written);
    EXPECT_EQ(kept.gist, std::nullopt);
    EXPECT_EQ(kept.takeaways, mine);
    EXPECT_EQ(kept.formatsAsked, (std::set<QString>{"guide/s9"}));

    // Two absent marker sets merge into a present, empty one, which is not equal to an absent set.
    EXPECT_EQ(
        record(std::nullopt, std::nullopt).merging(record(std::nullopt, std::nullopt)).formatsAsked,
        std::set<QString>{});

    const Salience otherText =
        record(QStringLiteral("New."), std::nullopt, QStringLiteral("m3"), hashB);
    // With another hash the other record is about different text, so it replaces this one whole.
    // Even the "guide/s9" marker goes, as nothing is joined across texts.
    EXPECT_EQ(written.merging(otherText), otherText);
}

TEST(Salience, StoredFormRoundTripsAndKeepsPresentEmptyTakeaways) {
    Salience full =
        record(QStringLiteral("Why? Because."),
               std::vector<Salience::Takeaway>{{QStringLiteral("One."), QStringLiteral("s4")}})
            .readAlong(QStringLiteral("s1"))
            .readAlong(QStringLiteral("s7"));
    const Json json = JsonCoding::encode(full);
    EXPECT_EQ(JsonCoding::decode<Salience>(JsonCoding::parse(JsonCoding::compact(json))), full);
    EXPECT_EQ(json["formatsAsked"].size(), 2u);

    const Salience empty = record(std::nullopt, std::vector<Salience::Takeaway>{});
    // The absent gist and markers leave no key, while the empty takeaways are written as [] so
    // that the record still counts as summarized when read back.
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(empty)),
              R"({"takeaways":[],"model":"m1","contentHash":")" + hashA.toStdString() + R"("})");
    EXPECT_TRUE(JsonCoding::decode<Salience>(JsonCoding::encode(empty)).hasSummary());

    // Repeated markers collapse into one, null members read as absent and the unknown "x" is
    // ignored. The one-letter hash shows that reading does not check its length.
    const Salience bare = JsonCoding::decode<Salience>(Json::parse(
        R"({"gist":null,"takeaways":null,"formatsAsked":["guide/s1","guide/s1"],"model":"m","contentHash":"h","x":1})"));
    EXPECT_FALSE(bare.gist);
    EXPECT_FALSE(bare.hasSummary());
    EXPECT_EQ(bare.formatsAsked, std::set<QString>{"guide/s1"});
}

TEST(Salience, MissingRequiredMembersFail) {
    const Json good = JsonCoding::encode(
        record(QStringLiteral("G."), std::vector<Salience::Takeaway>{{"T.", "s1"}}));
    for (const char* key : {"model", "contentHash"}) {
        Json bad = good;
        bad.erase(key);
        EXPECT_THROW(JsonCoding::decode<Salience>(bad), JsonDecodeError) << key;
    }
    // One incomplete takeaway fails the whole record; it is not dropped from the list.
    for (const char* key : {"text", "evidence"}) {
        Json bad = good;
        bad["takeaways"][0].erase(key);
        EXPECT_THROW(JsonCoding::decode<Salience>(bad), JsonDecodeError) << key;
    }
    Json badMarkers = good;
    // A single string is not taken as a list of one.
    badMarkers["formatsAsked"] = "guide/s1";
    EXPECT_THROW(JsonCoding::decode<Salience>(badMarkers), JsonDecodeError);
}

namespace {

using namespace lumera::PlanTest;

// s1 is the heading's; s2 and s3 the first paragraph's; s4 the second's.
Document heatDocument() {
    return document({heading(1, "Heat"), paragraph("Heat moves downhill. Metal conducts it well."),
                     paragraph("Wood does not.")});
}

Salience::Takeaway point(QString text, QString evidence = QStringLiteral("s2")) {
    return {std::move(text), std::move(evidence)};
}

} // namespace

TEST(Salience, SummaryKeepsOnlyTakeawaysThatHoldUp) {
    const ReadingPlan heat = plan(heatDocument());
    // The cases below name sentences by id, so they depend on this document giving s1 to s4; if
    // splitting changes, the test stops here.
    ASSERT_EQ(heat.sentences.size(), 4u);
    // 159 letters and the full stop make 160 characters, the most a takeaway may have.
    const QString longest = repeated("w", 159) + ".";
    struct Case {
        const char* what;
        Salience::Takeaway given;
        // The ids of the sentences that were shown. Absent means no such limit; an empty set means
        // none were shown, so no takeaway can be kept.
        std::optional<std::set<QString>> sent;
        std::optional<Salience::Takeaway> kept;
    };
    // The text is trimmed before it is measured, so the longest one passes with two spaces in
    // front. One character more is refused, not cut. Evidence must match a sentence id exactly and
    // may not be a heading's, and when a shown set is given the id must be in it too: "s4" fails
    // against s2 and s3.
    const std::vector<Case> cases{
        {"trimmed", point(" \n Heat flows.\t"), std::nullopt, point("Heat flows.")},
        {"160 characters", point("  " + longest), std::nullopt, point(longest)},
        {"161 characters", point(longest + "x"), std::nullopt, std::nullopt},
        {"160 characters of two units", point(repeated("e\u0301", 160)), std::nullopt,
         point(repeated("e\u0301", 160))},
        {"line break inside", point("Heat\nflows."), std::nullopt, std::nullopt},
        {"only white space", point(" \n "), std::nullopt, std::nullopt},
        {"heading's sentence", point("Heat.", "s1"), std::nullopt, std::nullopt},
        {"no such sentence", point("Heat.", "s9"), std::nullopt, std::nullopt},
        {"evidence is not trimmed", point("Heat.", " s2"), std::nullopt, std::nullopt},
        {"evidence keeps its case", point("Heat.", "S2"), std::nullopt, std::nullopt},
        {"shown sentence", point("Wood.", "s4"), std::set<QString>{"s4"}, point("Wood.", "s4")},
        {"sentence not shown", point("Wood.", "s4"), std::set<QString>{"s2", "s3"}, std::nullopt},
        {"nothing shown", point("Wood.", "s4"), std::set<QString>{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const Salience made = Salience::summary(std::nullopt, {c.given}, heat, "m", c.sent);
        // A refused takeaway leaves an empty list, not an absent one, so the expected value is a
        // list in both cases.
        const auto expected = c.kept ? std::vector{*c.kept} : std::vector<Salience::Takeaway>{};
        EXPECT_EQ(made.takeaways, expected) << c.what;
    }
}

TEST(Salience, SummaryKeepsFourTakeawaysAndAlwaysMarksTheTextSummarized) {
    const ReadingPlan heat = plan(heatDocument());
    std::vector<Salience::Takeaway> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(point(QStringLiteral("Point %1.").arg(i), "s3"));
    // Refused because its evidence is the heading's sentence. It stands first to show that a
    // refused takeaway does not use up one of the four places.
    six.insert(six.begin(), point("Dropped.", "s1"));

    const Salience made = Salience::summary(QStringLiteral("  Why? \n Because."), six, heat,
                                            QStringLiteral("claude-x"), std::nullopt);
    // Of the seven given, the first is dropped and the next four are kept in their order, Point 0
    // to Point 3.
    EXPECT_EQ(made.takeaways, (std::vector(six.begin() + 1, six.begin() + 5)));
    EXPECT_EQ(made.gist, QStringLiteral("Why? Because."));
    EXPECT_EQ(made.model, QStringLiteral("claude-x"));
    EXPECT_EQ(made.contentHash, Salience::contentHashOf(heat));
    EXPECT_FALSE(made.formatsAsked);

    // The braces at the end give an absent shown set, not an empty one, so the takeaway is refused
    // for its heading evidence alone.
    const Salience nothing = Salience::summary(std::nullopt, {point("Heat.", "s1")}, heat, "m", {});
    EXPECT_TRUE(nothing.hasSummary());
    EXPECT_TRUE(nothing.takeaways->empty());
    EXPECT_FALSE(nothing.gist);

    // Has the same hash as a real summary and so fits the text, but with no takeaway list it does
    // not count as one. That sets "not yet summarized" apart from "summarized, nothing found".
    const Salience blank = Salience::empty(heat, QStringLiteral("m"));
    EXPECT_EQ(blank, (Salience{std::nullopt, std::nullopt, std::nullopt, "m", made.contentHash}));
    EXPECT_FALSE(blank.hasSummary());
    EXPECT_TRUE(blank.fits(heat));
}

TEST(Salience, ContentHashFollowsSentenceTextsOnly) {
    // SHA-256 of the empty text, and of "abc".
    EXPECT_EQ(Salience::contentHashOf(plan(document({}))),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Salience::contentHashOf(plan(document({paragraph("abc")}))),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const Salience stored = Salience::empty(plan(heatDocument()), "m");
    Document quoted = heatDocument();
    // This edit and the two after it change a block's kind, its marks and division into runs, and
    // its id. The runs still join to the same sentences, so the stored record must go on fitting.
    quoted.blocks.edit()[2].kind = Block::Kind::quote();
    quoted.blocks.edit()[1].runs = {lumera::Run{"Heat moves "},
                                    lumera::Run{"downhill.", Marks::emphasis},
                                    lumera::Run{" Metal conducts it well."}};
    quoted.blocks.edit()[1].id = "b7";
    EXPECT_TRUE(stored.fits(plan(quoted)));

    Document reworded = heatDocument();
    // New words in a sentence change the hash, so the stored record no longer belongs to this
    // document.
    reworded.blocks.edit()[2].runs = {lumera::Run{"Wood does too."}};
    EXPECT_FALSE(stored.fits(plan(reworded)));

    Document joined = heatDocument(); // one sentence in place of two
    joined.blocks.edit()[1].runs = {lumera::Run{"Heat moves downhill; metal conducts it well."}};
    EXPECT_FALSE(stored.fits(plan(joined)));
}

TEST(Salience, SectionKeyIsItsFirstSentenceId) {
    const ReadingPlan heat = plan(heatDocument());
    ASSERT_FALSE(heat.sections.empty());
    EXPECT_EQ(Salience::key(heat.sections.front(), heat), QStringLiteral("s1"));

    ReadingPlan::Section outside = heat.sections.front();
    // The four sentences have indexes 0 to 3. A range that starts at 4 is one past the end and one
    // that starts at -1 lies before the beginning; both give no key instead of reading outside the
    // list.
    for (IndexRange sentences : {IndexRange{4, 5}, IndexRange{-1, 2}}) {
        outside.sentences = sentences;
        EXPECT_EQ(Salience::key(outside, heat), std::nullopt) << sentences.lower;
    }
    outside.sentences = {3, 3};
    // The last valid index is 3, and ids count from 1, so it gives s4.
    EXPECT_EQ(Salience::key(outside, heat), QStringLiteral("s4"));
}

TEST(Salience, EqualRecordsHashEqually) {
    const Salience one = record(QStringLiteral("G."), std::vector<Salience::Takeaway>{{"T.", "s1"}})
                             .readAlong("s2")
                             .readAlong("s1");
    const Salience other =
        record(QStringLiteral("G."), std::vector<Salience::Takeaway>{{"T.", "s1"}})
            .readAlong("s1")
            .readAlong("s2");
    // The markers were added in opposite orders, so the hash must not depend on when each was
    // added; equal records with different hashes would break unordered containers.
    EXPECT_EQ(std::hash<Salience>{}(one), std::hash<Salience>{}(other));
    EXPECT_EQ(std::hash<Salience>{}(JsonCoding::decode<Salience>(JsonCoding::encode(one))),
              std::hash<Salience>{}(one));
}
