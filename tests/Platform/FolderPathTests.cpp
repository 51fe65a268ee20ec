#include "Platform/FolderPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

class FolderPathTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The temporary folder may itself lie behind a link (/tmp often does).
        real = QFileInfo(folder.path()).canonicalFilePath();
        QDir(real).mkpath("real/sub");
        QFile file(real + "/real/sub/file.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(real + "/real", real + "/link"));
        ASSERT_TRUE(QFile::link(real + "/nowhere", real + "/dangling"));
    }

    QTemporaryDir folder;
    QString real;
};

TEST_F(FolderPathTests, StandardizesAndResolvesLinks) {
    struct Case {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {"/real/./sub/../sub/file.txt", "/real/sub/file.txt"},
        {"/link/sub/file.txt", "/real/sub/file.txt"},
        {"//real///sub/", "/real/sub"},
        // ".." is taken away before links are followed.
        {"/link/../real/sub", "/real/sub"},
        // Missing trailing parts follow the real path of the longest existing part.
        {"/link/missing/deeper.png", "/real/missing/deeper.png"},
        {"/real/sub/file.txt/under", "/real/sub/file.txt/under"},
        // A link that leads nowhere stays a name: it is not followed.
        {"/dangling", "/dangling"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderPath::canonical(folder.path() + c.path), real + c.expected)
            << c.path.toStdString();
}

TEST_F(FolderPathTests, SameItemGivesSameTextSoPrefixTellsContainment) {
    QString inside = FolderPath::canonical(folder.path() + "/link/sub/file.txt");
    EXPECT_EQ(inside, FolderPath::canonical(real + "/real/sub/../sub/file.txt"));
    EXPECT_TRUE(inside.startsWith(FolderPath::canonical(folder.path() + "/real") + "/"));
    EXPECT_FALSE(inside.startsWith(FolderPath::canonical(folder.path() + "/link/sub/other") + "/"));
}

TEST_F(FolderPathTests, LeadingTildeIsTheHomeFolder) {
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(folder.path() + "/link"));
    EXPECT_EQ(FolderPath::expandingTilde("~"), folder.path() + "/link");
    EXPECT_EQ(FolderPath::expandingTilde("~/sub"), folder.path() + "/link/sub");
    EXPECT_EQ(FolderPath::canonical("~/sub/m1/m2"), real + "/real/sub/m1/m2");
    qputenv("HOME", savedHome);

    EXPECT_EQ(FolderPath::expandingTilde("~root/x"), "/root/x");
    for (const char* unchanged : {"~no-such-user-here/x", "/a/~", "a~b", ""})
        EXPECT_EQ(FolderPath::expandingTilde(unchanged), unchanged);
    EXPECT_EQ(FolderPath::realPath(folder.path() + "/link/sub"), real + "/real/sub");
    EXPECT_EQ(FolderPath::realPath(folder.path() + "/link/missing"), std::nullopt);
}

TEST(FolderPathRuleTests, NeverFails) {
    EXPECT_EQ(FolderPath::canonical("/"), "/");
    EXPECT_EQ(FolderPath::canonical("/../.."), "/");
    EXPECT_EQ(FolderPath::canonical("/no such folder/x/../y"), "/no such folder/y");
    EXPECT_EQ(FolderPath::canonical("no-such-item"),
              FolderPath::canonical(QDir::currentPath()) + "/no-such-item");
}

} // namespace
} // namespace lumera
