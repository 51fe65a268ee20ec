#include "Import/PlainTextImporter.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(PlainTextImporterTests, Prepare) {
    struct Case {
        const char* name;
        QString text;
        QString prepared;
    };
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

TEST(PlainTextImporterTests, DedentIgnoresBlankLines) {
    EXPECT_EQ(PlainTextImporter::dedent({"      a", "  ", "    b", "", "     c"}),
              QStringList({"  a", "  ", "b", "", " c"}));
    EXPECT_EQ(PlainTextImporter::dedent({"a", "  b"}), QStringList({"a", "  b"}));
    EXPECT_EQ(PlainTextImporter::dedent({"", " "}), QStringList({"", " "}));
}
