#include "FolderFixture.h"
#include "Pages/Folders/FolderCheck.h"
#include "Pages/Folders/FolderError.h"

#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace lumera {
namespace {

const QString wholeDisk = "This is a whole disk. Choose a folder on it";
const QString homeFolder = "This is your home folder. Choose a folder inside it";
const QString holdsHome = "This holds your home folder. Choose a folder inside it";
const QString libraryFolder = "This is your Library folder. Choose a folder inside it";

class FolderCheckTests : public testing::FolderFixture {
protected:
    // The base SetUp must come first, because it sets the root that `at` builds paths from. HOME
    // is saved before it is replaced, so that TearDown can put it back.
    void SetUp() override {
        FolderFixture::SetUp();
        savedHome = qgetenv("HOME");
        home = at("users/me");
        folder("users/me");
        qputenv("HOME", QFile::encodeName(home));
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    // The error `attach` throws, or none when it links.
    std::optional<FolderError> refusal(const QString& text) {
        try {
            FolderCheck::attach(text);
        } catch (const FolderError& error) {
            // Only FolderError becomes a value. Another exception, such as Cancelled, passes
            // through and fails the test.
            return error;
        }
        return std::nullopt;
    }

    QByteArray savedHome;
    QString home;
};

TEST_F(FolderCheckTests, TrimsExpandsAndResolvesBeforeAnyCheck) {
    write("users/me/notes/a.md");
    write("users/me/notes/b.md");
    link("users/me/shortcut", at("users/me/notes"));
    // The three spellings below must give the same resolved path and count of 2: one with a tilde
    // and outer white space, one through a link with a trailing slash, and one with dot segments.
    const FolderSource expected{at("users/me/notes"), 2};
    EXPECT_EQ(FolderCheck::attach(" ~/notes\n"), expected);
    EXPECT_EQ(FolderCheck::attach("\t" + home + "/shortcut/ "), expected);
    EXPECT_EQ(FolderCheck::attach(home + "/./notes/../notes"), expected);
}

TEST_F(FolderCheckTests, RefusalsAndTheirSentences) {
    write("plain.txt");
    // Makes ~/Library and ~/Library/Caches real folders, and gives the last expectation its one
    // file.
    write("users/me/Library/Caches/x.txt");
    struct Case {
        QString text;
        FolderError expected;
        const char* sentence;
    };
    // A file: URL is refused even though it points to this computer, and so is a relative path. An
    // absent path under /media is reported as a drive that may be unplugged, while one elsewhere
    // is just not found.
    const Case cases[] = {
        {"https://example.org/x", FolderError::notLocal(), "Folders on this computer only"},
        {"file:///tmp", FolderError::notLocal(), "Folders on this computer only"},
        {"rel/dir", FolderError::notLocal(), "Folders on this computer only"},
        {"", FolderError::notLocal(), "Folders on this computer only"},
        {at("missing/deeper"), FolderError::notFound(), "Folder not found"},
        {"/media/nobody-here/UNPLUGGED/Research", FolderError::notReachable(),
         "Folder not reachable. Is its drive connected?"},
        {at("plain.txt"), FolderError::notAFolder(), "Not a folder"},
        {"/", FolderError::tooBroad(wholeDisk), "This is a whole disk. Choose a folder on it"},
        {"~", FolderError::tooBroad(homeFolder),
         "This is your home folder. Choose a folder inside it"},
        {at("users"), FolderError::tooBroad(holdsHome),
         "This holds your home folder. Choose a folder inside it"},
        {"~/Library", FolderError::tooBroad(libraryFolder),
         "This is your Library folder. Choose a folder inside it"},
    };
    for (const Case& c : cases) {
        const auto error = refusal(c.text);
        // Must be an ASSERT: the next lines dereference the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(error.has_value()) << c.text.toStdString();
        EXPECT_EQ(*error, c.expected) << c.text.toStdString();
        EXPECT_STREQ(error->what(), c.sentence);
    }
    EXPECT_EQ(FolderCheck::attach("~/Library/Caches").files, 1);
}

TEST_F(FolderCheckTests, TooBroadRules) {
    EXPECT_EQ(FolderCheck::tooBroad("/", home), wholeDisk);
    EXPECT_EQ(FolderCheck::tooBroad("/System/Volumes/Data", home), wholeDisk);
    EXPECT_EQ(FolderCheck::tooBroad("/proc", home), wholeDisk); // a mount point
    EXPECT_EQ(FolderCheck::tooBroad(home, home), homeFolder);
    EXPECT_EQ(FolderCheck::tooBroad(root, home), holdsHome);
    EXPECT_EQ(FolderCheck::tooBroad(home + "/Library", home), libraryFolder);
    EXPECT_EQ(FolderCheck::tooBroad(home + "/Library/Mail", home), std::nullopt);
    EXPECT_EQ(FolderCheck::tooBroad(home + "/Documents", home), std::nullopt);
    // "users/m" is the start of the string "users/me" but not a parent of it, so the comparison
    // has to respect whole path components.
    EXPECT_EQ(FolderCheck::tooBroad(at("users/m"), home), std::nullopt); // a prefix, not a folder
    // A home reached through a link is compared resolved.
    link("home-link", home);
    EXPECT_EQ(FolderCheck::tooBroad(home, at("home-link")), homeFolder);
}

TEST_F(FolderCheckTests, NothingToReadAndTheFileLimit) {
    write("only-git/.git/config");
    write("only-git/.DS_Store");
    // The folder has two entries, yet both are of kinds that the count leaves out, so it is
    // refused as empty.
    EXPECT_EQ(refusal(at("only-git")), FolderError::empty());
    write("only-git/.gitignore");
    EXPECT_EQ(FolderCheck::attach(at("only-git")).files, 1); // itself a file to read

    // Writes 7,000 empty files. The count is expected to equal the limit, so this test needs
    // maxFiles to be no higher than 7,000.
    for (int f = 0; f < 7; ++f)
        for (int n = 0; n < 1000; ++n)
            write(QString("many/f%1/%2.txt").arg(f).arg(n), "");
    EXPECT_EQ(FolderCheck::attach(at("many")), (FolderSource{at("many"), FolderCheck::maxFiles}));
}

TEST_F(FolderCheckTests, FoldersOfKeysAreNotLinked) {
    write("users/me/.ssh/config");
    write("users/me/.aws/sub/notes.txt");
    write("users/me/Secrets/plans.md");
    // The files inside have ordinary names, so it is the folder names that decide. "~/.aws/sub"
    // shows that a parent's name is enough, and "Secrets" that capitals make no difference.
    for (const char* path : {"~/.ssh", "~/.aws/sub", "~/Secrets"})
        EXPECT_EQ(refusal(path), FolderError::notAllowed()) << path;
}

TEST_F(FolderCheckTests, UnlistableFolderAndCancel) {
    write("docs/a.md");
    CancelToken cancel;
    // The token is cancelled before the call, so the outcome does not depend on timing.
    cancel.cancel();
    EXPECT_THROW(FolderCheck::attach(at("docs"), cancel), Cancelled);

    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
    ASSERT_EQ(::chmod(at("docs").toLocal8Bit().constData(), 0), 0);
    // The result is kept and the mode restored before the comparison, so the temporary folder can
    // be cleaned up whatever the outcome.
    const auto error = refusal(at("docs"));
    ::chmod(at("docs").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(error, FolderError::notAllowed());
}

} // namespace
} // namespace lumera
