/*
 * Checks a range of lines in a file of a folder: its label, its stored form, and its equality and
 * hash. One value is encoded, decoded and compared, then decoded again with one key removed at a
 * time.
 */
#include "Model/FolderLines.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace lumera;

TEST(FolderLines, LabelNamesOneLineOrARange) {
    // Both ends belong to the range, so 7 to 7 is one line and is written without a dash.
    EXPECT_EQ((FolderLines{"/w", "docs/intro.md", 7, 7}.label()), "docs/intro.md:7");
    EXPECT_EQ((FolderLines{"/w", "docs/intro.md", 7, 9}.label()), "docs/intro.md:7-9");
    EXPECT_EQ((FolderLines{"/w", "a.txt", 1000, 1119}.label()), "a.txt:1000-1119");
}

TEST(FolderLines, StoredWithAllFourKeysRequired) {
    const FolderLines lines{"/home/r/notes", "docs/intro.md", 3, 9};
    EXPECT_EQ(JsonCoding::compact(JsonCoding::encode(lines)),
              R"({"folder":"/home/r/notes","path":"docs/intro.md","from":3,"to":9})");
    const Json good = JsonCoding::encode(lines);
    EXPECT_EQ(JsonCoding::decode<FolderLines>(good), lines);
    for (const char* key : {"folder", "path", "from", "to"}) {
        Json bad = good;
        bad.erase(key);
        EXPECT_THROW(JsonCoding::decode<FolderLines>(bad), JsonDecodeError) << key;
    }
}

TEST(FolderLines, EqualAndHashedOnEveryField) {
    const FolderLines base{"/a", "x.md", 1, 2};
    // Each of the four others differs from the first in one field. Were a field left out of
    // equality, two would fall together and the size would drop below 5.
    std::unordered_set<FolderLines> set{base,
                                        {"/b", "x.md", 1, 2},
                                        {"/a", "y.md", 1, 2},
                                        {"/a", "x.md", 2, 2},
                                        {"/a", "x.md", 1, 3}};
    EXPECT_EQ(set.size(), 5u);
    EXPECT_TRUE(set.contains(FolderLines{"/a", "x.md", 1, 2}));
}
