#include "Model/Salience.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

QString repeated(const QString& piece, int times) {
    return piece.repeated(times);
}

const QString hashA = QString(64, u'a');
const QString hashB = QString(64, u'b');

Salience record(std::optional<QString> gist,
                std::optional<std::vector<Salience::Takeaway>> takeaways,
                QString model = QStringLiteral("m1"), QString hash = hashA) {
    return {gist, takeaways, std::nullopt, model, hash};
}

} // namespace

TEST(Salience, CheckedGistCleansWhiteSpaceAndCutsAtSentenceEnds) {
    const QString a419 = repeated(QStringLiteral("a"), 419);
    const QString e420 = repeated(QStringLiteral("e\u0301"), 420); // one character, two units
    struct Case {
        const char* what;
        std::optional<QString> given;
        std::optional<QString> checked;
    };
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
    Salience marked = salience.readAlong(QStringLiteral("s3")).readAlong(QStringLiteral("s3"));
    EXPECT_EQ(marked.formatsAsked, (std::set<QString>{QStringLiteral("guide/s3")}));
    EXPECT_TRUE(marked.isReadAlong(QStringLiteral("s3")));
    EXPECT_FALSE(marked.isReadAlong(QStringLiteral("s30")));
    EXPECT_FALSE(marked.isReadAlong(QStringLiteral("guide/s3")));
}

TEST(Salience, SummarizedKeepsMarkersModelAndHash) {
    const Salience current = record(std::nullopt, std::nullopt).readAlong(QStringLiteral("s1"));
    const std::vector<Salience::Takeaway> points{
        {QStringLiteral("Heat flows."), QStringLiteral("s2")}};
    const Salience newer =
        record(QStringLiteral("Why? Heat."), points, QStringLiteral("m2"), hashB);

    const Salience merged = current.summarized(newer);
    EXPECT_EQ(merged.gist, newer.gist);
    EXPECT_EQ(merged.takeaways, points);
    EXPECT_EQ(merged.formatsAsked, current.formatsAsked);
    EXPECT_EQ(merged.model, QStringLiteral("m1"));
    EXPECT_EQ(merged.contentHash, hashA);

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

    EXPECT_EQ(
        record(std::nullopt, std::nullopt).merging(record(std::nullopt, std::nullopt)).formatsAsked,
        std::set<QString>{});

    const Salience otherText =
        record(QStringLiteral("New."), std::nullopt, QStringLiteral("m3"), hashB);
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
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(empty)),
              R"({"takeaways":[],"model":"m1","contentHash":")" + hashA.toStdString() + R"("})");
    EXPECT_TRUE(JsonCoding::decode<Salience>(JsonCoding::encode(empty)).hasSummary());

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
    for (const char* key : {"text", "evidence"}) {
        Json bad = good;
        bad["takeaways"][0].erase(key);
        EXPECT_THROW(JsonCoding::decode<Salience>(bad), JsonDecodeError) << key;
    }
    Json badMarkers = good;
    badMarkers["formatsAsked"] = "guide/s1";
    EXPECT_THROW(JsonCoding::decode<Salience>(badMarkers), JsonDecodeError);
}
