#include "Pages/Folders/IgnoreRules.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace lumera {
namespace {

enum class Verdict { none, ignore, keep };

Verdict verdict(const QString& text, const QString& path, bool isFolder) {
    const QStringList split = path.split(u'/');
    const std::vector<QString> components(split.begin(), split.end());
    const auto answer = IgnoreRules(text).verdict(components, isFolder);
    if (!answer) return Verdict::none;
    return *answer ? Verdict::ignore : Verdict::keep;
}

struct RuleCase {
    const char* rules;
    const char* path;
    bool isFolder;
    Verdict expected;
};

void check(std::initializer_list<RuleCase> cases) {
    for (const RuleCase& c : cases)
        EXPECT_EQ(verdict(QString::fromUtf8(c.rules), QString::fromUtf8(c.path), c.isFolder),
                  c.expected)
            << "rules '" << c.rules << "' path '" << c.path << "'";
}

constexpr bool file = false;
constexpr bool folder = true;
using enum Verdict;

TEST(IgnoreRulesTests, LastMatchingLineWinsAndNegationKeeps) {
    check({
        {"*.log\n!keep.log", "keep.log", file, keep},
        {"*.log\n!keep.log", "a.log", file, ignore},
        {"*.log\n!keep.log", "a.txt", file, none},
        {"!keep.log\n*.log", "keep.log", file, ignore},
        {"", "a.log", file, none},
    });
}

TEST(IgnoreRulesTests, FolderOnlyAndAnchoring) {
    check({
        {"build/", "build", folder, ignore},
        {"build/", "src/deep/build", folder, ignore},
        {"build/", "build", file, none},
        {"/build", "build", folder, ignore},
        {"/build", "src/build", folder, none},
        {"build/x", "build/x", file, ignore},
        {"build/x", "src/build/x", file, none},
        {"docs/*.md", "docs/a.md", file, ignore},
        {"docs/*.md", "docs/sub/a.md", file, none},
        {"docs/*.md", "a.md", file, none},
        // Not anchored: the entry's own name at any depth.
        {"*.md", "docs/sub/a.md", file, ignore},
        // An anchored pattern never matches a mere prefix of the path.
        {"docs", "docs/a.md", file, none},
        {"/docs", "docs/a.md", file, none},
    });
}

TEST(IgnoreRulesTests, DoubleStarSpansAnyNumberOfFolders) {
    check({
        {"**/cache", "cache", folder, ignore},
        {"**/cache", "a/cache", folder, ignore},
        {"**/cache", "a/b/cache", file, ignore},
        {"logs/**", "logs/x", file, ignore},
        {"logs/**", "logs/x/y", file, ignore},
        {"logs/**", "logs", folder, none},
        {"a/**/b", "a/b", file, ignore},
        {"a/**/b", "a/x/y/b", file, ignore},
        {"a/**/b", "a/x/y/c", file, none},
        {"a/**/b", "x/a/b", file, none},
        {"a/**/**/**/**/**/**/**/**/**/**/z", "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/y", file,
         none},
    });
}

TEST(IgnoreRulesTests, WildcardsAndCase) {
    check({
        {"README", "readme", file, ignore},
        {"README", "ReadMe", file, ignore},
        {"*.LOG", "x.log", file, ignore},
        {"*", ".hidden", file, ignore},
        {"a*", "a", file, ignore},
        {"a*b*c", "axxbyyc", file, ignore},
        {"a*b*c", "axxbyy", file, none},
        {"?.txt", "a.txt", file, ignore},
        {"?.txt", ".txt", file, none},
        {"?.txt", "ab.txt", file, none},
        // A question mark takes one user-perceived character, accent and all.
        {"caf?", "cafe\u0301", file, ignore},
        {"caf?", "caf\U0001F600", file, ignore},
        {"caf??", "cafe\u0301", file, none},
        {"É*", "e\u0301cole", file, none},
        {"É*", "émile", file, ignore},
    });
}

TEST(IgnoreRulesTests, BracketSets) {
    check({
        {"[abc].txt", "b.txt", file, ignore},
        {"[abc].txt", "d.txt", file, none},
        {"[!abc].txt", "d.txt", file, ignore},
        {"[!abc].txt", "a.txt", file, none},
        {"[^abc].txt", "d.txt", file, ignore},
        {"[^abc].txt", "a.txt", file, none},
        {"[a-c]x", "bx", file, ignore},
        {"[a-c]x", "dx", file, none},
        {"[A-C]x", "Bx", file, ignore},
        {"[]]x", "]x", file, ignore},
        {"[]a]x", "ax", file, ignore},
        {"[a-]x", "-x", file, ignore},
        {"[x", "[x", file, ignore},
        {"[x", "x", file, none},
        {"[!", "[!", file, ignore},
        {"[é]", "e\u0301", file, none},
        {"[e\u0301]", "e\u0301", file, ignore},
    });
}

TEST(IgnoreRulesTests, EscapesCommentsAndBlanks) {
    check({
        {"\\#notes", "#notes", file, ignore},
        {"#notes", "#notes", file, none},
        {"  #notes", "  #notes", file, ignore},
        {"\\!keep", "!keep", file, ignore},
        {"foo\\ ", "foo ", file, ignore},
        {"foo\\ ", "foo", file, none},
        {"foo \t  ", "foo", file, ignore},
        {"a\\*", "a*", file, ignore},
        {"a\\*", "ab", file, none},
        {"a\\", "a", file, none},
        {"a\\", "a\\", file, none},
    });
}

TEST(IgnoreRulesTests, LinesThatGiveNoRule) {
    for (const char* text : {"!", "/", "//", "", "\n\n", "# only a comment", "!/", " \t"})
        EXPECT_TRUE(IgnoreRules(QString::fromUtf8(text)).rules.empty()) << text;
    EXPECT_EQ(IgnoreRules(QStringLiteral("*.log\r\n!keep.log\r\n\r\nbuild/\r\n")),
              IgnoreRules(QStringLiteral("*.log\n!keep.log\n\nbuild/\n")));
    EXPECT_EQ(IgnoreRules(QStringLiteral("a\rb\u2028c\u0085d\u000Be\u000Cf")).rules.size(), 6u);
}

TEST(IgnoreRulesTests, ParsedRules) {
    using Rule = IgnoreRules::Rule;
    const IgnoreRules parsed(QStringLiteral("!/Docs/**/*.MD/\nlogs\n/a//b"));
    const std::vector<Rule> expected = {
        Rule{true, true, true, {"docs", "**", "*.md"}},
        Rule{false, false, false, {"logs"}},
        Rule{false, false, true, {"a", "b"}},
    };
    EXPECT_EQ(parsed.rules, expected);
}

// A hostile ignore file must cost time in proportion to its size, not explode.
TEST(IgnoreRulesTests, LongPatternsStayCheap) {
    const QString stars = QString("*").repeated(20000) + "x";
    EXPECT_EQ(verdict(stars, QString("a").repeated(200), file), none);
    EXPECT_EQ(verdict(stars, QString("a").repeated(200) + "x", file), ignore);
    const QString folders = QString("**/").repeated(20000) + "z";
    EXPECT_EQ(verdict(folders, QString("a/").repeated(60) + "y", file), none);
    EXPECT_EQ(verdict(folders, QString("a/").repeated(60) + "z", file), ignore);
}

} // namespace
} // namespace lumera
