/*
 * Checks how a path is classed as code, by its whole file name or its extension, and how that
 * extension is found.
 */
#include "Pages/Folders/FolderStatus.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

TEST(FolderStatusTests, CodeByNameOrExtension) {
    for (const char16_t* path : {u"Makefile", u"src/main.CPP", u"a/b/.gitignore", u"x.tar.lock",
                                 u"Dockerfile", u"build.gradle", u"page.html", u"conf.yml"})
        EXPECT_TRUE(FolderStatus::isCode(path)) << QStringView(path).toString().toStdString();
    // An extension on a folder does not count, and a leading dot starts a name, so ".json" has no
    // extension.
    for (const char16_t* path :
         {u"notes.md", u"README", u"a.py/readme.txt", u".json", u"makefile.bak", u"x.", u""})
        EXPECT_FALSE(FolderStatus::isCode(path)) << QStringView(path).toString().toStdString();
}

TEST(FolderStatusTests, PathExtension) {
    // Only the part after the last dot is returned, with its case kept.
    EXPECT_EQ(FolderStatus::pathExtension(u"a/b.tar.GZ"), u"GZ");
    EXPECT_EQ(FolderStatus::pathExtension(u".gitignore"), u"");
    EXPECT_EQ(FolderStatus::pathExtension(u"dir.d/file"), u"");
    EXPECT_EQ(FolderStatus::pathExtension(u"x."), u"");
}

} // namespace
} // namespace lumera
