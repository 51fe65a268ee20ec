/*
 * Keeps a whole-text reference of the plain-text preparation and checks PlainTextImporter against
 * it. The reference works in a fixed order: line ends unified, front matter cut, lines cleaned and
 * their leading tabs expanded, shared indentation removed, broken words joined, and at last each
 * line made a paragraph if no blank line separates any. Tables of cases fix the results of single
 * rules; the last test feeds the same random texts to both preparations and reports where they
 * differ. A rule changed in the importer therefore has to change in the reference too.
 */
#include "Import/PlainTextImporter.h"

#include "Import/Importer.h"
#include "Import/TextLines.h"
#include "Reading/TextPattern.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The preparation as it was when it worked on whole-text copies: the reference the
// preparation in stretches must match.
namespace reference {

// The search below counts from 0 and stops before this value, so index 60, the 61st line, is the
// last that can close the front matter.
constexpr qsizetype lastClosingLine = 61; // counting from 1

bool isDelimiter(const QString& line) {
    return TextLines::trimmed(line) == QStringLiteral("---");
}

// Whether the lines between the delimiters read as front matter: every non-blank line a
// key line or an indented continuation, and at least one key line.
bool isFrontMatter(const QStringList& lines, qsizetype closing) {
    static const TextPattern keyLine(QStringLiteral("^[A-Za-z_][\\w -]*:(\\s|$)"));
    static const TextPattern continuation(QStringLiteral("^\\s+(- |[\\w-]+:)"));
    static const TextPattern key(QStringLiteral("^[A-Za-z_][\\w -]*:"));
    bool anyKey = false;
    for (qsizetype i = 1; i < closing; ++i) {
        const QString& line = lines[i];
        if (TextLines::trimmed(line).isEmpty()) continue;
        if (!keyLine.foundIn(line) && !continuation.foundIn(line)) return false;
        // A continuation starts with white space, which this pattern cannot match, so a block of
        // indented lines alone has no key and is not front matter.
        anyKey = anyKey || key.foundIn(line);
    }
    return anyKey;
}


QString withoutFrontMatter(const QString& text) {
    // Cheap test first: most texts do not open with a delimiter.
    qsizetype start = 0;
    while (start < text.size() && TextLines::isHorizontalSpace(text[start]))
        ++start;
    if (!QStringView(text).mid(start).startsWith(u"---")) return text;
    const QStringList lines = TextLines::split(text);
    // "---x" passes the cheap test above and is turned away here, where the whole first line has
    // to be the delimiter.
    if (!isDelimiter(lines.front())) return text;
    qsizetype closing = -1;
    for (qsizetype i = 1; i < std::min<qsizetype>(lines.size(), lastClosingLine); ++i) {
        if (isDelimiter(lines[i])) {
            closing = i;
            break;
        }
    }
    // -1 means no closing delimiter was found, 1 that nothing stands between the two; either way
    // the text stays whole. For "---", "title: x", "---", "Body" closing is 2 and the result
    // starts at line index 3.
    if (closing <= 1 || !isFrontMatter(lines, closing)) return text;
    return lines.mid(closing + 1).join(u'\n');
}

constexpr int tabStop = 4;

// Agent transcripts open their lines with these; tested in this order.
const std::array<QString, 3>& transcriptMarkers() {
    // The space belongs to each marker, so a symbol directly followed by a letter stays.
    static const std::array<QString, 3> markers{
        QStringLiteral("\u23FA "), QStringLiteral("\u25CF "), QStringLiteral("\u23BF ")};
    return markers;
}

// Each marker is tried once, in list order. A line opening with U+23FA, U+25CF, U+23BF loses all
// three, but one opening with U+25CF and then U+23FA loses only the first, because U+23FA has
// already been tried.
QString cleanLine(QString line) {
    for (const QString& marker : transcriptMarkers()) {
        if (!TextLines::trimmed(line).startsWith(marker)) continue;
        // The marker is found behind any indentation, which stays in the line for the later steps
        // to judge.
        line.remove(line.indexOf(marker), marker.size());
    }
    static const TextPattern trailing(QStringLiteral("\\s+$"));
    qsizetype end = line.size();
    // The scan only decides whether the pattern has to run; what is cut is then up to the pattern.
    while (end > 0 && (line[end - 1].isSpace()))
        --end;
    if (end == line.size()) return line;
    return trailing.replaceAll(line, QString());
}

bool isBlank(const QString& line) {
    return TextLines::trimmed(line).isEmpty();
}

// Opening and closing fences look alike here, and "```cpp" counts too, so callers keep a flag that
// they flip at each fence line.
bool isFence(const QString& line) {
    return TextLines::trimmed(line).startsWith(QStringLiteral("```"));
}

bool isTableRow(const QString& line) {
    return TextLines::trimmed(line).startsWith(u'|');
}

// Counts spaces only. Tabs have to be expanded before, or a tab-indented line would count as not
// indented.
qsizetype leadingSpaces(const QString& line) {
    qsizetype count = 0;
    while (count < line.size() && line[count] == u' ')
        ++count;
    return count;
}

// Each line its own paragraph, except inside fences, right after a fence line and between
// table rows.
QString paragraphPerLine(const QStringList& lines) {
    QStringList emitted;
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        emitted << line;
        const bool fence = isFence(line);
        if (fence) inFence = !inFence;
        const bool tableContinues =
            isTableRow(line) && i + 1 < lines.size() && isTableRow(lines[i + 1]);
        // The flag is already flipped here: an opening fence is held back by inFence, a closing
        // one only by fence. The last line normally gets an empty one too, which is why "a", "b"
        // become "a\n\nb\n" with a final line break.
        if (!inFence && !fence && !tableContinues) emitted << QString();
    }
    return emitted.join(u'\n');
}

// The lines joined with line feeds, words broken by a hyphen at a line end joined again
// outside fenced code: inside it the break is the code's own ("--no-" then "backup").
QString joinBrokenWords(const QStringList& lines) {
    static const TextPattern brokenWord(QStringLiteral("(\\p{L})-\\n(\\p{Ll})"));
    QString joined;
    QString prose;
    const auto flushProse = [&] {
        // "well-\nknown" becomes "wellknown"; "North-\nEast" stays, as the second letter must be
        // lower case. The plain search spares the pattern on prose without such a break.
        if (prose.contains(QStringLiteral("-\n"))) prose = brokenWord.replaceAll(prose, "$1$2");
        joined += prose;
        prose.clear();
    };
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool fence = isFence(lines[i]);
        QString* target = &prose;
        if (fence || inFence) {
            // Prose collected so far must go out before the fenced line is added, or the order of
            // the text would change. With nothing collected this does nothing.
            flushProse();
            target = &joined;
        }
        *target += lines[i];
        if (i + 1 < lines.size()) *target += u'\n';
        // Flipped only after the line is placed, so that both fence lines go straight to the
        // output.
        if (fence) inFence = !inFence;
    }
    flushProse();
    return joined;
}


QString expandLeadingTabs(const QString& line) {
    qsizetype run = 0;
    bool anyTab = false;
    while (run < line.size() && (line[run] == u' ' || line[run] == u'\t')) {
        anyTab = anyTab || line[run] == u'\t';
        ++run;
    }
    if (!anyTab) return line;
    int column = 0;
    // A tab moves to the next multiple of four, not by four: in " \tx" the space gives column 1
    // and the tab (1 / 4 + 1) * 4 = 4, so x follows four spaces.
    for (qsizetype i = 0; i < run; ++i)
        column = line[i] == u'\t' ? (column / tabStop + 1) * tabStop : column + 1;
    return QString(column, u' ') + line.mid(run);
}

QStringList dedent(const QStringList& lines) {
    // -1 stands for no line with content yet. If all lines are blank it remains, and the lines are
    // returned unchanged.
    qsizetype smallest = -1;
    for (const QString& line : lines) {
        if (isBlank(line)) continue;
        const qsizetype count = leadingSpaces(line);
        if (smallest < 0 || count < smallest) smallest = count;
    }
    if (smallest <= 0) return lines;
    QStringList result;
    result.reserve(lines.size());
    // Blank lines had no say in the smallest indentation and may be shorter than it; those are
    // kept as they are.
    for (const QString& line : lines)
        result << (line.size() < smallest ? line : line.mid(smallest));
    return result;
}

QString prepare(const QString& text) {
    QString unified = text;
    // Pairs go first: replacing lone carriage returns before them would turn each "\r\n" into two
    // line feeds and so make a blank line.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    unified = withoutFrontMatter(unified);

    QStringList lines = unified.split(u'\n');
    // Cleaning comes before the tabs, so columns are counted without the marker, and blank lines
    // are empty by the time indentation is compared.
    for (QString& line : lines)
        line = expandLeadingTabs(cleanLine(line));
    lines = dedent(lines);
    // The question is put to the text as given, front matter included, not to the lines prepared
    // so far. Markdown keeps indentation beyond the shared part, since nesting depends on it.
    if (!Importer::looksLikeMarkdown(text)) {
        for (QString& line : lines)
            line.remove(0, leadingSpaces(line));
    }

    const QString joined = joinBrokenWords(lines);

    // Split anew because joining words can lower the number of lines: "a well-\nknown" is now one
    // line and is returned as it is.
    QStringList rejoined = joined.split(u'\n');
    // The line break that ends nearly every file is no blank line: it must not stop each line
    // from being its own paragraph.
    if (rejoined.size() > 1 && rejoined.last().isEmpty()) rejoined.removeLast();
    if (rejoined.size() < 2 || std::any_of(rejoined.begin(), rejoined.end(), isBlank))
        return joined;
    return paragraphPerLine(rejoined);
}


} // namespace reference

} // namespace

TEST(PlainTextImporterTests, Prepare) {
    struct Case {
        const char* name;
        QString text;
        QString prepared;
    };
    // Many texts end in "\n\nx": the blank line switches off the paragraph per line, so the result
    // shows the one rule under test.
    const std::vector<Case> cases{
        {"Windows line ends, no blank line: a paragraph per line", "a\r\nb", "a\n\nb\n"},
        {"lone carriage return ends a line", "a\rb", "a\n\nb\n"},
        {"a blank line somewhere keeps neighbours together", "a\nb\n\nc", "a\nb\n\nc"},
        {"single line: only cleaned", "  just one line  ", "just one line"},
        {"empty", "", ""},
        {"transcript markers", QStringLiteral("\u23FA hello\n\n  \u23BF result\n\nsay \u23FA x"),
         QStringLiteral("hello\n\nresult\n\nsay \u23FA x")},
        {"one line loses all three markers", QStringLiteral("\u23FA \u25CF \u23BF done"), "done"},
        {"trailing spaces and tabs", "one \t\n\ntwo  ", "one\n\ntwo"},
        {"common indentation of Markdown kept beyond the shared part",
         "  **A**\n\n  - a\n\n      - b", "**A**\n\n- a\n\n    - b"},
        {"prose loses every leading space", "Para one\n  indented prose\n\nnext",
         "Para one\nindented prose\n\nnext"},
        {"hyphen joined before a lowercase letter", "a well-\nknown word\n\nx",
         "a wellknown word\n\nx"},
        {"hyphen kept before an uppercase letter", "North-\nEast\n\nx", "North-\nEast\n\nx"},
        {"hyphen kept inside a fence", "```\ngit push --no-\nverify\n```",
         "```\ngit push --no-\nverify\n```"},
        {"hyphen joined around a fence, kept in it",
         "a well-\nknown\n\n```\nfoo-\nbar\n```\n\nre-\nturn\n```\nx-\ny",
         "a wellknown\n\n```\nfoo-\nbar\n```\n\nreturn\n```\nx-\ny"},
        {"a final line break is not a blank line", "one\ntwo\n", "one\n\ntwo\n"},
        {"a blank line before it still counts", "one\ntwo\n\n", "one\ntwo\n\n"},
        {"one line and its line break", "one\n", "one\n"},
        {"fence lines get no empty line inside or after", "Intro\n```\nx\ny\n```\nAfter",
         "Intro\n\n```\nx\ny\n```\nAfter\n"},
        {"table rows stay together", "Intro\n| a | b |\n| - | - |\n| 1 | 2 |\nEnd",
         "Intro\n\n| a | b |\n| - | - |\n| 1 | 2 |\n\nEnd\n"},
        {"front matter removed first", "---\ntitle: x\n---\nBody one\nBody two",
         "Body one\n\nBody two\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlainTextImporter::prepare(c.text), c.prepared) << c.name;
}

TEST(PlainTextImporterTests, ExpandLeadingTabs) {
    const std::vector<std::pair<QString, QString>> cases{
        {" \tx", "    x"},     {"    \tx", "        x"}, {"\t\tx", "        x"},
        {"   \t x", "     x"}, {"  x\ty", "  x\ty"},     {"x\t", "x\t"},
    };
    for (const auto& [line, expanded] : cases)
        EXPECT_EQ(PlainTextImporter::expandLeadingTabs(line), expanded) << line.toStdString();
}

TEST(PlainTextImporterTests, SharedIndentationIgnoresBlankLines) {
    // The first text shares four spaces, set by the line with **b**. The second shares none and
    // keeps its nesting. The last has only blank lines: it is cleaned to "\n" and returned without
    // further change.
    const std::vector<std::pair<QString, QString>> cases{
        {"      - a\n  \n    **b**\n\n     - c", "  - a\n\n**b**\n\n - c"},
        {"- a\n  - b", "- a\n\n  - b\n"},
        {"\n ", "\n"},
    };
    for (const auto& [text, prepared] : cases)
        EXPECT_EQ(PlainTextImporter::prepare(text), prepared) << text.toStdString();
}

// Many small texts made of the pieces the rules look at, in random order: the preparation
// must give what the reference gives for every one.
TEST(PlainTextImporterTests, SameAsTheWholeTextPreparation) {
    // Pieces also combine across their borders: "\r" before "\n" makes a Windows line end, and
    // "x-" before "\n" and "a" a broken word.
    const std::array<QString, 34> pieces{
        "\n",     "\n",      "\r\n",   "\r",      " ",        "  ",      "\t",
        "a",      "word",    "B",      "-",      "x-",       "-\n",     "```",
        "```\n",  "|",       "| a |",  "---",    "---\n",    "key: v\n", "  - ",
        "# ",     "1. ",     "**b**",  "`c`",    "> ",       "\u23FA ", "\u25CF ",
        "\u23BF ", "\u2028", "\u3000", "\u00E9", "\U0001D41A", "\f"};
    // The fixed start makes every run try the same texts. It must not be zero, as shifts and
    // exclusive ors would then give zero for ever.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto below = [&](std::uint64_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % bound;
    };
    int differing = 0;
    // Stops after five differing texts, so that one broken rule does not flood the output.
    for (int round = 0; round < 200'000 && differing < 5; ++round) {
        QString text;
        // Draws 0 to 15 pieces, so the empty text is tried as well.
        for (std::uint64_t count = below(16); count > 0; --count)
            text += pieces[below(pieces.size())];
        const QString expected = reference::prepare(text);
        const QString prepared = PlainTextImporter::prepare(text);
        if (prepared == expected) continue;
        ++differing;
        ADD_FAILURE() << "text " << text.toStdString() << "\nprepared " << prepared.toStdString()
                      << "\nexpected " << expected.toStdString();
    }
}
