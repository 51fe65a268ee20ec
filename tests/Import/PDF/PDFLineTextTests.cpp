/*
 * Runs the text steps of PDFLayout on small hand-made runs, with no PDF file opened. A line's runs
 * go in and runs of text with marks come out, with small superscripts kept, marked or dropped on
 * the way. Later tests trim such runs, take off marks that cover a whole block, and find and
 * remove a list marker. Each test builds its own input, so none depends on another having run.
 */
#include "Import/PDF/PDFLayout.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The line's size of 10 is what a run's own size is held against: in the cases below 7 counts as
// small and 8 does not.
PDFLine lineOf(std::vector<PDFRun> runs) {
    PDFLine line;
    line.runs = std::move(runs);
    line.size = 10;
    return line;
}

// Run boundaries and marks are lost here, so a comparison of the result covers the text alone and
// not how it is split.
QString joined(const std::vector<lumera::Run>& runs) {
    QString text;
    for (const lumera::Run& run : runs)
        text += run.text;
    return text;
}

lumera::Run run(const char* text, Marks marks = {}) {
    return lumera::Run{QString::fromUtf8(text), marks, std::nullopt};
}

} // namespace

TEST(LineRunsTests, FootnoteReferencesAndSuperscripts) {
    struct Case {
        const char* before;
        const char* small;
        double size;
        std::set<QString> markers;
        const char* text;
        bool dropped;
    };
    // The text before the small run matters too. After a digit it gets a caret, since 10 and 3
    // would otherwise read as 103; after the H of H2 it stays plain; after a full stop or closing
    // quote it is a reference and goes. A lone letter goes only when the markers hold it, while iv
    // and the dagger need no entry there.
    const std::vector<Case> cases{
        {"Water is H", "2", 7, {}, "Water is H2", false},
        {"It grew by 10", "3", 7, {}, "It grew by 10^3", false},
        {"The end.", "1", 7, {}, "The end.", true},
        {"As he said\u201D", "12", 7, {}, "As he said\u201D", true},
        {"A theorem", "iv", 7, {}, "A theorem", true},
        {"A theorem", "a", 7, {}, "A theorem" "a", false},
        {"A theorem", "a", 7, {"a"}, "A theorem", true},
        {"A theorem", "\u2020", 7, {}, "A theorem", true},
        {"The end.", "12345", 7, {}, "The end.12345", false},  // five characters: no reference
        {"The end.", "1", 0, {}, "The end.1", false},           // no size: no candidate
        {"The end.", "1", 8, {}, "The end.1", false},           // not small enough
        {"The end.", "(1)", 7, {}, "The end.(1)", false},       // brackets are no marker
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a true from one case cannot carry over into the next.
        bool dropped = false;
        const std::vector<lumera::Run> out = PDFLayout::runs(
            lineOf({{QString::fromUtf8(c.before), 10, {}}, {QString::fromUtf8(c.small), c.size, {}}}), c.markers,
            dropped);
        EXPECT_EQ(joined(out), QString::fromUtf8(c.text)) << c.before << " + " << c.small;
        EXPECT_EQ(dropped, c.dropped) << c.before << " + " << c.small;
    }
}

TEST(LineRunsTests, LigaturesAndMarksCarryOver) {
    bool dropped = false;
    const std::vector<lumera::Run> out =
        PDFLayout::runs(lineOf({{"\uFB01nd the e\uFB00ort", 10, Marks::strong}}), {}, dropped);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].text, QStringLiteral("find the effort"));
    EXPECT_EQ(out[0].marks, Marks::strong);
    // U+FB05 and U+FB06 both become st, hence the st twice in the result.
    EXPECT_EQ(PDFLayout::clean("\uFB02\uFB03\uFB04\uFB05\uFB06 plain"), QStringLiteral("flffifflstst plain"));
}

TEST(LineRunsTests, TrimmingAcrossRuns) {
    // A first run of blanks alone is removed whole and trimming goes on into the next one; what is
    // left stays as two runs, not merged.
    EXPECT_EQ(PDFLayout::trimmed({run(" "), run(" Hello"), run("world ")}),
              (std::vector<lumera::Run>{run("Hello"), run("world")}));
    EXPECT_EQ(PDFLayout::trimmed({run(" \n"), run("\t")}), std::vector<lumera::Run>{});
    // Only the front is held up by the empty run: the space before x stays, the one after it still
    // goes.
    EXPECT_EQ(PDFLayout::trimmed({run(""), run(" x ")}), (std::vector<lumera::Run>{run(""), run(" x")}))
        << "an empty first run ends the front";
}

TEST(LineRunsTests, MarksCoveringTheBlockGo) {
    // All bold: strong goes; 89% bold: it stays.
    EXPECT_EQ(PDFLayout::withoutBlockMarks({run("Heading words", Marks::strong)}),
              std::vector<lumera::Run>{run("Heading words")});
    // 89 and 11 letters make 100, so the bold share is exactly 89%.
    const std::string bold(89, 'b');
    const std::string plain(11, 'p');
    const std::vector<lumera::Run> mostly{run(bold.c_str(), Marks::strong), run(plain.c_str())};
    EXPECT_EQ(PDFLayout::withoutBlockMarks(mostly), mostly);
    EXPECT_EQ(PDFLayout::withoutBlockMarks({run("123", Marks::code)}), std::vector<lumera::Run>{run("123", Marks::code)})
        << "no letters: unchanged";
}

TEST(ListMarkerTests, BulletsAndNumbers) {
    using M = PDFLayout::ListMarker;
    struct Case {
        const char* text;
        std::optional<M> marker;
    };
    // A number's marker keeps its delimiter and space and carries the value, so "12) " comes with
    // 12; a bullet's marker is the sign alone. Two digits are accepted and three are not. A round
    // bullet needs no space after it but a dash does, and a marker with nothing after it, or a
    // bullet with only digits, is none. Leading spaces are passed over, a leading tab is not.
    const std::vector<Case> cases{
        {"\u2022 Item", M{"\u2022", std::nullopt}},
        {"\u2022Item", M{"\u2022", std::nullopt}},
        {"\u2014 Item", M{"\u2014", std::nullopt}},
        {"  \u25E6 Point", M{"\u25E6", std::nullopt}},
        {"1. First", M{"1. ", 1}},
        {"12) Twelfth", M{"12) ", 12}},
        {"-word", std::nullopt},
        {"\u2014Item", std::nullopt},
        {"1.5 points", std::nullopt},
        {"123. Item", std::nullopt},
        {"3.", std::nullopt},
        {"\u2022", std::nullopt},
        {"\u2022 42", std::nullopt},
        {"\t\u2022 Point", std::nullopt},
        // Bullets from symbol fonts without a Unicode meaning.
        {"\u0088 bare rock", M{"\u0088", std::nullopt}},
        {"\uF0B7 Item", M{"\uF0B7", std::nullopt}},
        {"\uF0B7", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PDFLayout::listMarker(QString::fromUtf8(c.text)), c.marker) << c.text;
}

TEST(ListMarkerTests, DroppingTheMarker) {
    // The marker fills the first run, so that run disappears instead of staying behind empty.
    EXPECT_EQ(PDFLayout::droppingMarker({run("3. ", Marks::strong), run("Third step")}),
              std::vector<lumera::Run>{run("Third step")});
    // The bullet and its space lie in different runs, so removal has to reach into the second one.
    EXPECT_EQ(PDFLayout::droppingMarker({run("\u2022"), run(" Point")}), std::vector<lumera::Run>{run("Point")});
    // Only the indent and the marker go; the space and no-break space inside the text stay as they
    // are.
    EXPECT_EQ(PDFLayout::droppingMarker({run("  1) Go \u00A0now")}), std::vector<lumera::Run>{run("Go \u00A0now")});
    EXPECT_EQ(PDFLayout::droppingMarker({run("No marker")}), std::vector<lumera::Run>{run("No marker")});
}
