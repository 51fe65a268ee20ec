/*
 * Checks where CommentMap finds comments, with the path choosing the syntax by extension or file
 * name, and a rule on how lines begin for an extension it does not know. Spans are keyed by line
 * index from 0 and hold start and length, comment markers included; a line without comments has no
 * entry.
 */
#include "Pages/Citations/CommentMap.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using Spans = std::map<qsizetype, std::vector<TextRange>>;

TEST(CommentMap, ScansCommentsStepsOverStringsAndCarriesBlocksAcrossLines) {
    struct Case {
        const char* what;
        QString path;
        QStringList lines;
        Spans spans;
    };
    // An empty line inside a block still gets a span, of length 1. In the Rust case the double
    // quote opens a string that takes in "// z", hence no span; in C the apostrophes enclose that
    // quote and the comment at 14 is found. The fallback marks whole lines, indent included: "#"
    // alone and "#!" count, "#x" does not.
    const std::vector<Case> cases{
        {"a marker inside a string", "a.c", {"x = \"//\"; // c"}, {{0, {{10, 4}}}}},
        {"an unclosed string ends with its line", "a.c", {"x = \"abc", "// note"},
         {{1, {{0, 7}}}}},
        {"a long string hides a marker", "a.js", {"s = `a", "// not", "b`; // yes"},
         {{2, {{4, 6}}}}},
        {"a block over three lines", "a.c", {"int a;", "", "x /* one", "", "two */ y; // z"},
         {{2, {{2, 6}}}, {3, {{0, 1}}}, {4, {{0, 6}, {10, 4}}}}},
        {"block comments do not nest", "a.c", {"/* a /* b */ c */"}, {{0, {{0, 12}}}}},
        {"sh: after $ is no comment", "run.sh", {"echo $# #x", "#top"}, {{0, {{8, 2}}}, {1, {{0, 4}}}}},
        {"ini: ; needs a space", "a.ini", {"a=b;c", "a=b ;c"}, {{1, {{4, 2}}}}},
        {"py: a doc string anywhere", "a.py", {"x = \"\"\"doc \\\"\"\"", "y"}, {{0, {{4, 11}}}}},
        {"lua: --[[ opens a block", "a.lua", {"--[[ a", "b ]] c -- d"},
         {{0, {{0, 6}}}, {1, {{0, 4}, {7, 4}}}}},
        {"hs: {- before --", "a.hs", {"{- a -} x -- y"}, {{0, {{0, 7}, {10, 4}}}}},
        {"markup has no strings", "a.html", {"<a title='<!--'>x -->"}, {{0, {{10, 11}}}}},
        {"makefile in any case", "sub/MakeFile", {"all: # build"}, {{0, {{5, 7}}}}},
        {"dockerfile.dev", "Dockerfile.dev", {"RUN x # y"}, {{0, {{6, 3}}}}},
        {"upper-case extension", "A.PY", {"x # y"}, {{0, {{2, 3}}}}},
        {"rust: an apostrophe opens no string", "a.rs", {"let c = '\"'; // z"}, {}},
        {"c: an apostrophe opens a string", "a.c", {"char c = '\"'; // z"}, {{0, {{14, 4}}}}},
        {"a comment left open at the end", "a.c", {"/* a", "b"}, {{0, {{0, 4}}}, {1, {{0, 1}}}}},
        {"fallback by how lines begin", "notes.xyz",
         {"   -- x", "#x", "#", "#!/bin/sh", "code // later", "; ini", "\xe3\x80\x80// wide"},
         {{0, {{0, 7}}}, {2, {{0, 1}}}, {3, {{0, 9}}}, {5, {{0, 5}}}, {6, {{0, 8}}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentMap(c.path, c.lines).spans, c.spans) << c.what;
}

TEST(CommentMap, SpansCountUtf16Units) {
    // The emoji before the marker is two units wide.
    const CommentMap map("a.c", {QString::fromUtf8("s(\"\xF0\x9F\x8C\x8A\"); // \xE6\xB5\xB7")});
    EXPECT_EQ(map.spans, (Spans{{0, {{9, 4}}}}));
    EXPECT_TRUE(map.overlaps(0, {12, 1}));
    // The range ends just before unit 9, where the comment starts, and touching is not
    // overlapping.
    EXPECT_FALSE(map.overlaps(0, {0, 9}));
    EXPECT_FALSE(map.overlaps(1, {0, 9}));
}

} // namespace
} // namespace lumera
