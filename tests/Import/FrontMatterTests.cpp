/*
 * Runs MarkdownImporter::withoutFrontMatter over a table of texts and compares the whole returned
 * string, so a case shows both whether the leading block goes and what is left of the body.
 */
#include "Import/MarkdownImporter.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

QString numberedLines(int from, int to) {
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("k%1: v").arg(i);
    return lines.join(u'\n');
}

} // namespace

TEST(FrontMatterTests, RemovedOnlyWhenEveryRuleHolds) {
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // A marker that the loop swaps for the case's own text, so that a refused input is not written
    // out twice.
    const QString kept = QStringLiteral("(unchanged)");
    const std::vector<Case> cases{
        {"key line", "---\ntitle: A note\n---\nProse here.", "Prose here."},
        {"indented delimiters, CRLF, keeps empty lines",
         "  --- \r\ntitle: x\r\ntags:\r\n  - a\r\n  sub-key: 1\r\n\r\n---\r\n\r\nBody\r\n",
         "\nBody\n"},
        {"key with empty value at line end", "---\ndraft:\n---\nBody", "Body"},
        {"nothing after the closing line", "---\na: b\n---", ""},
        {"empty front matter stays", "---\n---\nProse", kept},
        {"only a continuation line", "---\n  - item\n---\nProse", kept},
        {"prose without a colon", "---\na: b\njust prose\n---\nProse", kept},
        {"colon without space after key", "---\nhttp://x\n---\nProse", kept},
        {"no closing line", "---\na: b\nProse", kept},
        {"first line not a delimiter", "\n---\na: b\n---\nProse", kept},
        {"four dashes", "----\na: b\n---\nProse", kept},
        {"closing on line 61", "---\n" + numberedLines(2, 60) + "\n---\nEnd", "End"},
        {"closing on line 62 not seen", "---\n" + numberedLines(2, 61) + "\n---\nEnd", kept},
        {"other line breaks", QStringLiteral("---\u2028a: b\u0085---\u2029Body\vMore"),
         "Body\nMore"},
    };
    for (const Case& c : cases) {
        const QString expected = c.expected == kept ? c.text : c.expected;
        EXPECT_EQ(MarkdownImporter::withoutFrontMatter(c.text), expected) << c.name;
    }
}
