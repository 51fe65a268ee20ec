/*
 * Checks which lines of a cited file are shown and, when none can be, the reason given. The window
 * tests hand string lists straight to CitedLines::window, and shape() reduces a reading to its
 * line numbers so that a whole window compares in one step. The folder test goes through
 * CitedLines::read with files on disk, which brings in paths, links, sizes and zero bytes. All of
 * them build sources with cite(), whose line numbers count from 1.
 */
#include "../Folders/FolderFixture.h"
#include "Pages/Citations/CitedLines.h"

namespace lumera {
namespace {

using Reading = CitedLines::Reading;

QStringList hundred() {
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines.append(QStringLiteral("  line number %1 here").arg(i));
    return lines;
}

SourceRef cite(qint64 from, qint64 to, QString quote,
               SourceRef::Check check = SourceRef::Check::passed(SourceRef::QuoteKind::code)) {
    return SourceRef::inFile("src/a.txt", from, to, std::move(quote), std::move(check));
}

// First and last line number of the window, the cited numbers, and the marked numbers.
struct Window {
    qint64 first = 0, last = 0;
    std::vector<qint64> cited, marked;
    friend bool operator==(const Window&, const Window&) = default;
};

Window shape(const Reading& reading) {
    Window window;
    if (reading.lines.empty()) return window;
    window.first = reading.lines.front().number;
    window.last = reading.lines.back().number;
    for (const CitedLines::Line& line : reading.lines) {
        if (line.isCited) window.cited.push_back(line.number);
        if (line.quote) window.marked.push_back(line.number);
    }
    return window;
}

TEST(CitedLinesWindow, FollowsTheQuoteOrKeepsTheCitedNumbers) {
    QStringList moved = hundred();
    moved[39] = "  the quoted words";
    moved[40] = "     run on here";
    struct Case {
        const char* what;
        QStringList lines;
        SourceRef source;
        Reading::Case which;
        Window window;
    };
    // Windows reach six lines past the cited ones and stop at the ends of the file: 20 to 22 give
    // 14 to 28, 2 to 3 give 1 to 9. A quote found elsewhere replaces the cited numbers with its
    // own, 40 and 41. A lost quote leaves them, cut to the last line if they lie beyond it, so 150
    // to 160 become 100.
    const std::vector<Case> cases{
        {"found where cited", hundred(), cite(20, 22, "number 20 here line number 21"),
         Reading::Case::lines, {14, 28, {20, 21, 22}, {20, 21}}},
        {"moved further down", moved, cite(20, 22, "the quoted words run on"),
         Reading::Case::lines, {34, 47, {40, 41}, {40, 41}}},
        {"gone", hundred(), cite(20, 22, "words that are nowhere"),
         Reading::Case::quoteGone, {14, 28, {20, 21, 22}, {}}},
        {"past the end", hundred(), cite(150, 160, "words that are nowhere"),
         Reading::Case::quoteGone, {94, 100, {100}, {}}},
        {"near the start", hundred(), cite(2, 3, "number 2 here"),
         Reading::Case::lines, {1, 9, {2, 3}, {2}}},
        {"only white space", hundred(), cite(20, 22, " \n\t"),
         Reading::Case::quoteGone, {14, 28, {20, 21, 22}, {}}},
        {"empty file", {}, cite(1, 1, "anything"), Reading::Case::quoteGone, {}},
    };
    for (const Case& c : cases) {
        const Reading reading = CitedLines::window(c.lines, c.source, CitedLines::context);
        EXPECT_EQ(reading.which, c.which) << c.what;
        EXPECT_EQ(shape(reading), c.window) << c.what;
    }
}

TEST(CitedLinesWindow, MarksCountUtf16UnitsOfTheUnreducedLine) {
    // An emoji takes two units, a CJK character one, a combining mark one more.
    const QStringList lines{QString::fromUtf8("\t\xF0\x9F\x8C\x8A  \xE6\xB5\xB7 cafe\xCC\x81 au"),
                            "\r", "  lait here\r"};
    // The quote spells é as one unit and the line as two, so they match only in a common form. The
    // mark starts at 5, after the tab, two emoji units and two spaces, and its 10 units end with
    // "au".
    const Reading reading = CitedLines::window(
        lines, cite(1, 3, QString::fromUtf8("\xE6\xB5\xB7 caf\xC3\xA9 au lait")), 6);
    ASSERT_EQ(reading.which, Reading::Case::lines);
    ASSERT_EQ(reading.lines.size(), 3u);
    EXPECT_EQ(reading.lines[0].quote, (TextRange{5, 10}));
    EXPECT_EQ(reading.lines[1].quote, std::nullopt);
    EXPECT_EQ(reading.lines[2].quote, (TextRange{2, 4}));
    EXPECT_EQ(reading.lines[2].text, "  lait here\r");
}

class CitedLinesTests : public testing::FolderFixture {};

TEST_F(CitedLinesTests, SaysWhyNothingCanBeShown) {
    folder("page/src");
    write("page/src/a.txt", hundred().join(u'\n').toUtf8());
    write("outside.txt", "secret\n");
    link("page/src/out.txt", at("outside.txt"));
    QByteArray zeroEarly = hundred().join(u'\n').toUtf8();
    zeroEarly[100] = '\0';
    write("page/src/zero.txt", zeroEarly);
    QByteArray zeroLate = hundred().join(u'\n').toUtf8().repeated(5);
    // The write at 8200 needs that many bytes; five copies of 2191 give 10955. A zero byte at 100
    // keeps a file from being shown as text, one this far in does not.
    ASSERT_GT(zeroLate.size(), 8300);
    zeroLate[8200] = '\0';
    write("page/src/late.txt", zeroLate);
    writeSparse("page/src/huge.txt", 70'000'000);

    const auto read = [&](const QString& path, std::optional<QString> folder,
                          SourceRef::Check check = SourceRef::Check::passed(SourceRef::QuoteKind::code)) {
        SourceRef source = cite(20, 22, "number 20", std::move(check));
        source.path = path;
        const Reading reading = CitedLines::read(source, folder, 6);
        // "shown" covers a quote that is gone as well as one that is found, since neither reading
        // is unavailable.
        return reading.which == Reading::Case::unavailable ? reading.reason : QStringLiteral("shown");
    };
    const QString page = at("page");
    using Failure = SourceRef::Failure;
    EXPECT_EQ(read("src/a.txt", std::nullopt), "Not from a folder");
    EXPECT_EQ(read("src/a.txt", at("deleted")), "Folder moved or deleted. Locate it from the project");
    EXPECT_EQ(read("src/a.txt", page, SourceRef::Check::failed({Failure::Kind::notInCopy})),
              "File was not among what the run could read");
    EXPECT_EQ(read("src/a.txt", page, SourceRef::Check::failed(Failure::notAtLines(3))), "shown");
    EXPECT_EQ(read("../outside.txt", page), "File is outside the folder now");
    EXPECT_EQ(read("src/out.txt", page), "File is outside the folder now");
    EXPECT_EQ(read(".", page), "File is outside the folder now");
    EXPECT_EQ(read("src/gone.txt", page), "This file is gone");
    EXPECT_EQ(read("src/huge.txt", page), "This file can't be shown as text");
    EXPECT_EQ(read("src/zero.txt", page), "This file can't be shown as text");
    EXPECT_EQ(read("src/late.txt", page), "shown");
    EXPECT_EQ(CitedLines::read(cite(1, 1, "x"), QStringLiteral("/media/nobody-here/drive"), 6).reason,
              "Folder not reachable");
}

} // namespace
} // namespace lumera
