/*
 * Follows an agent's request to publish a page through its stages: reading the arguments, getting
 * the markdown, building the document and choosing where it goes. The file tests share a scratch
 * tree with a home folder, a working folder and files outside it, and read each refusal as an enum
 * case. Home and working folder are passed in as arguments, so the tests don't depend on the
 * machine's own. Placement is tested against projects held in MemoryRoads.
 */
#include "Agents/PublishedPage.h"
#include "MemoryRoads.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using PageRefusal = PublishedPage::Refusal;
using PublishedPage::Request;
using Object = JsonLine::Object;

struct PageFiles : ::testing::Test {
    QTemporaryDir scratch;
    // Members are initialised in the order they are declared, so `scratch` has to stay above the
    // two paths built from it.
    QString home = scratch.filePath(QStringLiteral("home"));
    QString work = scratch.filePath(QStringLiteral("home/src/project"));

    void SetUp() override {
        QDir().mkpath(work + QStringLiteral("/docs"));
        // The name begins with that of the working folder. A bare prefix comparison of the path
        // strings would take "project-other" for something inside "project".
        QDir().mkpath(scratch.filePath(QStringLiteral("home/src/project-other")));
        write(work + QStringLiteral("/notes.md"), "# Notes\n\nA line.\n");
        write(scratch.filePath(QStringLiteral("home/secret.md")), "# Secret\n");
        write(scratch.filePath(QStringLiteral("home/src/project-other/x.md")), "# X\n");
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper; the
        // test that called it runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Turns the thrown refusal into a value that can be compared. An exception of another type
    // passes through and fails the test by itself.
    PageRefusal::Case refusalOf(const Request& request, const std::optional<QString>& cwd) {
        try {
            PublishedPage::markdown(request, cwd, home);
        } catch (const PageRefusal& refused) {
            return refused.which();
        }
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded here and the return below merely satisfies the signature.
        ADD_FAILURE() << "not refused";
        return PageRefusal::Case::nothing;
    }
    // Fills the request directly, without the trimming and type checks of Request::of.
    static Request path(const QString& path) {
        Request request;
        request.path = path;
        return request;
    }
};

TEST_F(PageFiles, MarkdownArgumentWinsAndNothingIsRefused) {
    Request both;
    both.markdown = QStringLiteral("# Given");
    // Without a working folder this path alone would be refused, so getting "# Given" back shows
    // that the path plays no part once markdown is present.
    both.path = QStringLiteral("/etc/passwd");
    EXPECT_EQ(PublishedPage::markdown(both, std::nullopt, home), QStringLiteral("# Given"));
    // Markdown made only of white space counts as absent, and with no path either there is nothing
    // to publish.
    EXPECT_EQ(refusalOf(Request::of(Object::parse(R"({"markdown":"  \n "})")), work), PageRefusal::Case::nothing);
    EXPECT_EQ(PublishedPage::markdown(path(QStringLiteral("notes.md")), work, home),
              QStringLiteral("# Notes\n\nA line.\n"));
    // Absolute paths and ".." are allowed as long as the resolved file lies inside the working
    // folder.
    EXPECT_EQ(PublishedPage::markdown(path(work + QStringLiteral("/docs/../notes.md")), work, home),
              QStringLiteral("# Notes\n\nA line.\n"));
}

TEST_F(PageFiles, OnlyFilesInsideTheWorkingFolder) {
    // The link lies inside the folder but its target does not, so the decision has to rest on the
    // resolved path.
    ASSERT_TRUE(QFile::link(scratch.filePath(QStringLiteral("home/secret.md")),
                            work + QStringLiteral("/escape.md")));
    // "." resolves to the working folder itself, which doesn't count as being inside it. With no
    // working folder, or an empty one, even a plain file name is refused.
    const std::pair<QString, std::optional<QString>> outside[] = {
        {QStringLiteral("../secret.md"), work},
        {QStringLiteral("."), work},
        {scratch.filePath(QStringLiteral("home/secret.md")), work},
        {QStringLiteral("escape.md"), work},
        {QStringLiteral("../project-other/x.md"), work},
        {QStringLiteral("notes.md"), std::nullopt},
        {QStringLiteral("notes.md"), QString()},
    };
    for (const auto& [given, cwd] : outside)
        EXPECT_EQ(refusalOf(path(given), cwd), PageRefusal::Case::outsideFolder) << given.toStdString();
    // An agent started in the home folder or "/" reaches nothing, though the file is inside,
    // and is told why.
    for (const QString& cwd : {home, QStringLiteral("/"), home + QStringLiteral("/")})
        EXPECT_EQ(refusalOf(path(cwd + QStringLiteral("/secret.md")), cwd), PageRefusal::Case::wideFolder)
            << cwd.toStdString();
    EXPECT_EQ(PageRefusal(PageRefusal::Case::wideFolder).message(),
              QStringLiteral("The working folder is the home folder or /, too wide to read files from. "
                             "Send the text as markdown instead."));
    // A directory is reported like a missing file, not as lying outside.
    EXPECT_EQ(refusalOf(path(QStringLiteral("docs")), work), PageRefusal::Case::notFound);
    EXPECT_EQ(refusalOf(path(QStringLiteral("missing.md")), work), PageRefusal::Case::notFound);
}

TEST_F(PageFiles, SizeCapAndText) {
    // The limit is inclusive: a file of exactly `largestFile` bytes is read, one byte more is
    // refused.
    write(work + QStringLiteral("/exact.md"), QByteArray(PublishedPage::largestFile, 'a'));
    write(work + QStringLiteral("/over.md"), QByteArray(PublishedPage::largestFile + 1, 'a'));
    // In UTF-8 the byte E9 must be followed by two continuation bytes. A space follows here, so
    // the file isn't valid text.
    write(work + QStringLiteral("/latin1.md"), "caf\xe9 au lait\n");
    EXPECT_EQ(PublishedPage::markdown(path(QStringLiteral("exact.md")), work, home).size(),
              PublishedPage::largestFile);
    EXPECT_EQ(refusalOf(path(QStringLiteral("over.md")), work), PageRefusal::Case::tooLarge);
    EXPECT_EQ(refusalOf(path(QStringLiteral("latin1.md")), work), PageRefusal::Case::notText);
    EXPECT_EQ(PageRefusal(PageRefusal::Case::tooLarge).message(), QStringLiteral("That file is over 2 MB."));
}

TEST(PublishedPageDocument, MadeFromMarkdownAndCreditedToTheAgent) {
    // A fixed moment, so that the creation time can be compared exactly.
    const Date at = Date::fromQDateTime(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    // With no title argument, the title is taken from the heading.
    const Document titled = PublishedPage::document(std::nullopt, QStringLiteral("# Title"),
                                                    QStringLiteral("claude-code"), at);
    EXPECT_EQ(titled.title, QStringLiteral("Title"));
    EXPECT_EQ(titled.source.kind, Source::Kind::research);
    EXPECT_EQ(titled.source.app, QStringLiteral("Claude Code"));
    EXPECT_FALSE(titled.source.url);
    EXPECT_EQ(titled.createdAt, at);
    // A given title wins over the heading, and the heading stays in the text as its first block.
    const Document given = PublishedPage::document(QStringLiteral("Mine"),
                                                   QStringLiteral("# Heading\n\nText."), std::nullopt, at);
    EXPECT_EQ(given.title, QStringLiteral("Mine"));
    EXPECT_TRUE(given.blocks.front().isHeading());
    EXPECT_EQ(given.source.app, QStringLiteral("An agent"));
    // With no title given, a lone code block, table or rule is refused just like empty markdown.
    for (const char* markdown : {"```\ncode\n```", "| a | b |\n|---|---|\n| 1 | 2 |", "---", ""}) {
        EXPECT_THROW(PublishedPage::document(std::nullopt, QString::fromUtf8(markdown), std::nullopt, at),
                     PageRefusal)
            << markdown;
    }
}

TEST(PublishedPageRequest, ReadsStringsAndFolderPaths) {
    // Strings are trimmed, a blank one counts as absent, and so does a value of the wrong type
    // such as the number for "path". Each array element is one folder name: "B/C" is not split at
    // its slash. Unknown members are ignored.
    const Request request = Request::of(Object::parse(
        R"({"title":"  T ","markdown":"\n# M\n","path":3,"project":"  ","folder":["A"," B/C "],"extra":1})"));
    EXPECT_EQ(request.title, QStringLiteral("T"));
    EXPECT_EQ(request.markdown, QStringLiteral("# M"));
    EXPECT_FALSE(request.path);
    EXPECT_FALSE(request.project);
    EXPECT_EQ(request.folder, (std::vector<QString>{QStringLiteral("A"), QStringLiteral("B/C")}));
}

TEST(PublishedPagePlace, NamedProjectRepositoryOrLanding) {
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("home"));
    const QString repo = home + QStringLiteral("/src/myrepo");
    QDir().mkpath(repo + QStringLiteral("/.claude/worktrees/feature-x"));
    QDir().mkpath(repo + QStringLiteral("/lib/deep"));
    MemoryRoads roads;
    const QUuid myProject = roads.add(QStringLiteral("My-Project"));
    const QUuid linked = roads.add(QStringLiteral("Linked"));
    const QUuid deeper = roads.add(QStringLiteral("Deeper"));
    // Gives a project a folder source, which is what lets a working folder lead to that project.
    const auto link = [&](const QUuid& project, const QString& folder) {
        roads.find(project).sources.push_back(
            {QUuid::createUuid(), ProjectSource::Kind::folder({folder, 1}), {}, {}, std::nullopt});
    };
    link(linked, repo);
    link(deeper, repo + QStringLiteral("/lib"));
    using PublishedPage::Target;
    // Reads `roads.list` at each call, so a project added later in the test takes part from then
    // on.
    const auto placed = [&](const char* arguments, const std::optional<QString>& cwd) {
        return PublishedPage::place(Request::of(Object::parse(arguments)), cwd, roads.list, home);
    };
    const std::vector<QString> untitled{PublishedPage::unplaced};

    // A named project is matched loosely: "my project" finds "My-Project", whatever the working
    // folder is.
    EXPECT_EQ(placed(R"({"project":"my project"})", home).target, Target::project(myProject));
    EXPECT_TRUE(placed(R"({"project":"my project"})", home).folders.empty());
    // "!!!" has no letters or digits left to match by, so a project of that name is to be made.
    // The name still outranks the project linked to the working folder.
    EXPECT_EQ(placed(R"({"project":"!!!","folder":"A"})", repo).target, Target::made(QStringLiteral("!!!")));
    EXPECT_EQ(placed(R"({})", std::nullopt), (PublishedPage::Place{Target::landing(), untitled}));
    EXPECT_EQ(placed(R"({"folder":"Notes"})", home).folders, std::vector<QString>{QStringLiteral("Notes")});
    // The home folder and "/" say nothing about a project, so both lead to the landing place, as
    // having no working folder does.
    EXPECT_EQ(placed(R"({})", home).target, Target::landing());
    EXPECT_EQ(placed(R"({})", QStringLiteral("/")).target, Target::landing());
    // Both the repository and its "lib" folder are linked and contain this path; the nearer link
    // wins.
    EXPECT_EQ(placed(R"({})", repo + QStringLiteral("/lib/deep")).target, Target::project(deeper));
    EXPECT_EQ(placed(R"({})", repo).target, Target::project(linked));
    // A worktree kept inside the repository goes to the project linked to that repository.
    EXPECT_EQ(placed(R"({})", repo + QStringLiteral("/.claude/worktrees/feature-x")).target,
              Target::project(linked));
    // A worktree of a hidden folder right in the home folder is named by its own folder.
    roads.add(QStringLiteral("myrepo"));
    EXPECT_EQ(PublishedPage::Repository::of(home + QStringLiteral("/.codex/worktrees/ab12cd/myrepo"), home),
              (PublishedPage::Repository{QStringLiteral("myrepo"), std::nullopt}));
}

TEST(PublishedPageRepository, MachineMadeComponents) {
    // These should be recognised as made by a machine; capitals make no difference, as "DEADBEEF1"
    // shows.
    for (const char* made : {"a1b2", "run-3f9a2c7e", "fix-login-2024", "t3-anything", "DEADBEEF1"})
        EXPECT_TRUE(PublishedPage::Repository::generated(QString::fromUtf8(made))) << made;
    // Near misses that must stay names: "cafe" is hexadecimal but has no digit, "1234" has no
    // letter, and "fix_bug_12" ends in a number yet is not like "fix-login-2024" above.
    for (const char* human : {"cafe", "1234", "abc", "fix_bug_12", "myrepo", "v2-notes"})
        EXPECT_FALSE(PublishedPage::Repository::generated(QString::fromUtf8(human))) << human;
}

TEST(PublishedPageLoose, FoldsCaseDiacriticsAndPunctuation) {
    EXPECT_EQ(PublishedPage::loose(QStringLiteral("Architecture / Storage")), QStringLiteral("architecturestorage"));
    EXPECT_EQ(PublishedPage::loose(QStringLiteral("architecture-storage")), QStringLiteral("architecturestorage"));
    EXPECT_EQ(PublishedPage::loose(QStringLiteral("Élan")), QStringLiteral("elan"));
    // A name of punctuation alone folds to the empty string, so callers mustn't treat two empty
    // results as a match.
    EXPECT_EQ(PublishedPage::loose(QStringLiteral("!!!")), QString());
}

} // namespace
} // namespace lumera
