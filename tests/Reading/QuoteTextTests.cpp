/*
 * Checks how quoted text is found in source whose layout differs. QuoteText reduces lines to a run
 * of user-visible characters with single spaces, and keeps beside each one its place in the
 * original, or none. firstRange searches one such run for another, and line and ranges carry the
 * match back to source lines through the places. SourceLines, tested last, makes lines out of raw
 * bytes.
 */
#include "Reading/QuoteText.h"
#include "Reading/SourceLines.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

QString joined(const QuoteText& text) {
    QString all;
    for (const QString& character : text.characters)
        all += character;
    return all;
}

// The text goes in as a single line, so a line feed inside it has to be reduced like other
// whitespace.
QuoteText quote(const QString& text) {
    return QuoteText(QStringList{text});
}

TEST(QuoteTextTests, ReducesWhitespaceAndKeepsPlaces) {
    const QuoteText text(QStringList{"  if x  > 1:", "    return y"});
    EXPECT_EQ(joined(text), "if x > 1: return y");
    ASSERT_EQ(text.characters.size(), text.places.size());
    EXPECT_EQ(text.places[0], (QuoteText::Place{0, 2, 3}));
    const auto colon = std::find(text.characters.begin(), text.characters.end(), ":");
    // The character after the colon is the space that joins the two lines. It stands for nothing
    // in either line, hence no place.
    const std::size_t after = std::size_t(colon - text.characters.begin()) + 1;
    EXPECT_EQ(text.characters[after], " ");
    EXPECT_FALSE(text.places[after]);
    EXPECT_EQ(text.places[after + 1], (QuoteText::Place{1, 4, 5}));
    // Only whitespace, or nothing, gives no characters.
    EXPECT_TRUE(QuoteText(QStringList{" \t", "\u00a0\u2029", ""}).characters.empty());
}

// Both sides are reduced in the same way, so indentation and line breaks drop out of the
// comparison while case and order still count.
TEST(QuoteTextTests, FindsQuotesAcrossLayout) {
    const QuoteText source(QStringList{"def area(r):", "    return 3.14 *", "        r * r"});
    struct Case {
        QString quote;
        bool found;
    };
    const std::vector<Case> cases{
        {"return 3.14 * r * r", true},        // one line against three
        {"  return 3.14 *\n        r", true}, // the source's own indentation
        {"def area(r): return", true},
        {"Return 3.14", false}, // case counts
        {"   \n\t", false},     // whitespace alone is never found
        {"r * r * r", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source.firstRange(quote(c.quote)).has_value(), c.found) << c.quote.toStdString();
}

TEST(QuoteTextTests, ComparesUnderCanonicalEquivalenceOnly) {
    const QString precomposed = QString::fromUtf8("na\xC3\xAFve"); // ï
    const QString combining = QString::fromUtf8("nai\xCC\x88ve");  // i + U+0308
    EXPECT_TRUE(quote(combining).firstRange(quote(precomposed)));
    EXPECT_TRUE(quote(precomposed).firstRange(quote(combining)));
    EXPECT_EQ(quote(combining).characters.size(), 5u); // the letter and its mark are one
    EXPECT_FALSE(quote(precomposed).firstRange(quote(QString::fromUtf8("Na\xC3\xAFve"))));
    const QString curly = QString::fromUtf8("\xE2\x80\x9Chi\xE2\x80\x9D");
    EXPECT_FALSE(quote("say \"hi\"").firstRange(quote(curly)));
    // The ligature equals "fi" under compatibility equivalence alone, which would be too loose for
    // a quote.
    EXPECT_FALSE(quote(QString::fromUtf8("\xEF\xAC\x81x")).firstRange(quote("fix"))); // ligature
    // A no-break space in the source matches an ordinary space.
    EXPECT_TRUE(quote(QString::fromUtf8("a\xC2\xA0"
                                        "b"))
                    .firstRange(quote("a b")));
}

TEST(QuoteTextTests, WideCharactersAreOneWithWidePlaces) {
    const QuoteText text(QStringList{QString::fromUtf8("x \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD y")});
    ASSERT_EQ(text.characters.size(), 5u); // x, space, thumbs up with its tone, space, y
    // Places count UTF-16 units: the thumb and its tone take two each, so one character spans 2 to
    // 6 and y starts at 7.
    EXPECT_EQ(text.places[2], (QuoteText::Place{0, 2, 6}));
    EXPECT_EQ(text.places[4], (QuoteText::Place{0, 7, 8}));
}

TEST(QuoteTextTests, FirstOccurrenceLineAndRanges) {
    const QuoteText text(QStringList{"a b c b c"});
    // A range counts reduced characters and excludes its end: b, space and c are 2, 3 and 4. The
    // second "b c" at 6 is passed over.
    EXPECT_EQ(text.firstRange(quote("b c")), (QuoteText::Range{2, 5}));

    const QuoteText lines(QStringList{"zero", "one", "two", "three ends here", "  four starts"});
    const std::optional<QuoteText::Range> match = lines.firstRange(quote("ends here four"));
    ASSERT_TRUE(match);
    EXPECT_EQ(lines.line(*match), 3);
    const std::map<int, TextRange> ranges = lines.ranges(*match);
    // TextRange holds a start and a length, unlike Place with its start and end: "ends here"
    // starts at 6 and is 9 long. The joining space has no place and adds to neither line.
    const std::map<int, TextRange> expected{{3, TextRange{6, 9}}, {4, TextRange{2, 4}}};
    EXPECT_EQ(ranges, expected);
}

// A line feed ends a line rather than starting one, so "a\n\n" gives two lines, not three, and
// empty input gives none. A carriage return stays in its line, and a byte that isn't valid UTF-8
// becomes U+FFFD.
TEST(SourceLinesTests, SplitsAtLineFeedsOnly) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"a\nb\n", {"a", "b"}},
        {"a\n\n", {"a", ""}},
        {"a", {"a"}},
        {"", {}},
        {"a\r\nb", {"a\r", "b"}},
        {"a\rb", {"a\rb"}},
        {"x\xFFy\nz", {QString::fromUtf8("x\xEF\xBF\xBDy"), "z"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SourceLines::split(c.bytes), c.lines) << c.bytes.toStdString();
}

} // namespace
} // namespace lumera
