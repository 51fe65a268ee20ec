/*
 * Exercises the library tools that agents call, with projects, folders and documents held in a
 * MemoryRoads. A test seeds it, passes a tool name and JSON arguments to AgentLibrary::answer,
 * waits for the coroutine and compares the sentence or JSON that comes back. Refusals arrive as
 * exceptions, and the recorded calls show what a tool really made, as opposed to what it found and
 * reused. The folder helpers ensure and path are also tested directly.
 */
#include "Agents/AgentLibrary.h"
#include "Agents/Awaited.h"
#include "MemoryRoads.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using Object = JsonLine::Object;
using AgentLibrary::Refusal;

// Dereferences the optional result, so it is meant for tools that exist; an unknown tool gives an
// empty one.
QString answer(MemoryRoads& roads, const char* tool, const char* arguments) {
    return *testing::awaited(AgentLibrary::answer(QString::fromLatin1(tool), Object::parse(arguments), roads));
}

// Gives the message of the refusal the call must end in. A call that goes through is reported as a
// test failure, and any other exception passes on to the test.
QString refusal(MemoryRoads& roads, const char* tool, const char* arguments) {
    try {
        testing::awaited(AgentLibrary::answer(QString::fromLatin1(tool), Object::parse(arguments), roads));
    } catch (const Refusal& refused) {
        return refused.message();
    }
    ADD_FAILURE() << tool << " " << arguments << " was not refused";
    return {};
}

TEST(AgentLibraryListing, SortedKeysUppercaseIdsAndEmptyArrays) {
    MemoryRoads roads;
    const QUuid research = roads.add(QStringLiteral("Research"));
    const QUuid storage = roads.folder(research, QStringLiteral("Storage"));
    roads.folder(research, QStringLiteral("Architecture"));
    const QUuid top = roads.document(research, QStringLiteral("zeta notes"));
    // Added before "alpha 9" but expected after it. Titles sort without regard to case and with
    // numbers compared by value; plain text order would put "Alpha 10" first, since '1' comes
    // before '9'.
    const QUuid second = roads.document(research, QStringLiteral("Alpha 10"), storage, Source::Kind::file);
    const QUuid first = roads.document(research, QStringLiteral("alpha 9"), storage, Source::Kind::web);
    roads.add(QStringLiteral("Empty"));
    // The listing shows just the last part of this path, "myrepo".
    FolderSource linked{QStringLiteral("/home/ann/src/myrepo"), 3};
    roads.find(research).sources.push_back(
        {QUuid::createUuid(), ProjectSource::Kind::folder(linked), {}, {}, std::nullopt});
    // A document in no project is never listed.
    roads.summaries.push_back({});

    // The listing writes ids in upper case without braces, so the expected ones are formed the
    // same way.
    const auto id = [](const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString(); };
    // The document kinds appear under other words: a file is a "note", a web source an "article",
    // and a document added without a kind a "page". Folders are sorted by name, since Architecture
    // was added after Storage, while projects keep the order they were added in. Empty lists are
    // written out, so a reader finds the same keys everywhere.
    const Object expected = {
        {"projects",
         {{{"documents", {{{"id", id(top)}, {"title", "zeta notes"}, {"type", "page"}}}},
           {"folders",
            {{{"documents", Object::array()}, {"folders", Object::array()}, {"name", "Architecture"}},
             {{"documents",
               {{{"id", id(first)}, {"title", "alpha 9"}, {"type", "article"}},
                {{"id", id(second)}, {"title", "Alpha 10"}, {"type", "note"}}}},
              {"folders", Object::array()},
              {"name", "Storage"}}}},
           {"linked_folders", {"myrepo"}},
           {"name", "Research"}},
          {{"documents", Object::array()},
           {"folders", Object::array()},
           {"linked_folders", Object::array()},
           {"name", "Empty"}}}}};
    const QString listed = answer(roads, "list_projects", "{}");
    // Comparing parsed values says nothing about spacing, which is why the raw text is checked as
    // well.
    EXPECT_EQ(Object::parse(listed.toStdString()), expected);
    // Keys come out sorted and nothing is spaced.
    EXPECT_TRUE(listed.startsWith(QStringLiteral("{\"projects\":[{\"documents\":[{\"id\":\"")));
    EXPECT_FALSE(listed.contains(QStringLiteral("\": ")));
}

TEST(AgentLibraryListing, OneProjectByLooseName) {
    MemoryRoads roads;
    roads.add(QStringLiteral("My Notes"));
    roads.add(QStringLiteral("Élan"));
    const auto names = [&](const char* arguments) {
        std::vector<std::string> found;
        const Object listed = Object::parse(answer(roads, "list_projects", arguments).toStdString());
        for (const Object& project : listed["projects"])
            found.push_back(project["name"]);
        return found;
    };
    // Names match loosely: case is ignored, a hyphen equals a space and accents are dropped.
    EXPECT_EQ(names(R"({"project":"my-notes"})"), std::vector<std::string>{"My Notes"});
    EXPECT_EQ(names(R"({"project":"ELAN"})"), std::vector<std::string>{"Élan"});
    // A blank name, or a value that is not a string, counts as no filter, so both projects are
    // listed.
    EXPECT_EQ(names(R"({"project":"   "})").size(), 2u);
    EXPECT_EQ(names(R"({"project":5})").size(), 2u);
    EXPECT_EQ(refusal(roads, "list_projects", R"({"project":"nope"})"),
              QStringLiteral("No project named nope. Call list_projects for the names."));
    // A name made only of punctuation is not treated as blank. It is refused and quoted back as
    // given.
    EXPECT_EQ(refusal(roads, "list_projects", R"({"project":"!!!"})"),
              QStringLiteral("No project named !!!. Call list_projects for the names."));
    MemoryRoads none;
    EXPECT_EQ(refusal(none, "list_projects", R"({"project":"x"})"),
              QStringLiteral("No project named x. Call list_projects for the names."));
}

TEST(AgentLibraryTools, Refusals) {
    MemoryRoads roads;
    const QUuid research = roads.add(QStringLiteral("Research"));
    roads.folder(research, QStringLiteral("A"));
    struct Case {
        const char* tool;
        const char* arguments;
        const char* sentence;
    };
    // Some rows pin which check comes first: create_folder without a name asks for one even though
    // its project does not exist either. A missing project or folder is quoted as an empty name,
    // which leaves the gap in the sentence. Parent "A / B" with name "C/D" makes four levels, one
    // over the limit. A malformed id and an unknown one get the same sentence, and a folder path
    // is quoted with its separators spaced out.
    const Case cases[] = {
        {"create_project", R"({})", "Give a name."},
        {"create_folder", R"({"project":"nowhere"})", "Give a name."},
        {"create_folder", R"({"name":"x"})", "No project named . Call list_projects for the names."},
        {"create_folder", R"({"project":"Research","parent":"A / B","name":"C/D"})",
         "Folders nest at most 3 levels."},
        {"move_document", R"({"document":"not-an-id"})",
         "No document with id not-an-id. Call list_projects for the ids."},
        {"move_document", R"({"document":"6F9619FF-8B86-D011-B42D-00C04FC964FF","project":"Research"})",
         "No document with id 6F9619FF-8B86-D011-B42D-00C04FC964FF. Call list_projects for the ids."},
        {"rename_folder", R"({"project":"Research","name":"x"})",
         "No folder  in that project. Call list_projects for the folders."},
        {"rename_folder", R"({"project":"Research","folder":"A/B/C/D","name":"x"})",
         "No folder A / B / C / D in that project. Call list_projects for the folders."},
        {"rename_folder", R"({"project":"Research","folder":"A"})", "Give a name."},
    };
    for (const Case& each : cases)
        EXPECT_EQ(refusal(roads, each.tool, each.arguments), QString::fromUtf8(each.sentence))
            << each.tool << " " << each.arguments;
    // A refused call must not leave part of its work behind, so no project or folder may have been
    // made by any of the rows.
    EXPECT_TRUE(std::none_of(roads.calls.begin(), roads.calls.end(), [](const QString& call) {
        return call.startsWith(QStringLiteral("make"));
    }));
    // An unknown tool is not a refusal: the answer is empty and nothing is thrown.
    EXPECT_FALSE(testing::awaited(AgentLibrary::answer(QStringLiteral("Publish_Page"), Object::object(), roads)));
}

TEST(AgentLibraryTools, CreateProjectMatchesLooselyOrMakes) {
    MemoryRoads roads;
    roads.add(QStringLiteral("My Notes"));
    roads.add(QStringLiteral("???"));
    EXPECT_EQ(answer(roads, "create_project", R"({"name":" my-notes "})"),
              QStringLiteral("Project My Notes is already there."));
    EXPECT_EQ(answer(roads, "create_project", R"({"name":"!!!"})"), QStringLiteral("Made project !!!."));
    EXPECT_EQ(answer(roads, "create_project", R"({"name":"Garden"})"), QStringLiteral("Made project Garden."));
    // Two entries for three requests: the loose match on "My Notes" made nothing.
    EXPECT_EQ(roads.calls, (std::vector<QString>{QStringLiteral("makeProject !!!"),
                                                 QStringLiteral("makeProject Garden")}));
}

TEST(AgentLibraryTools, CreateFolderReusesWhatIsThereAndMakesTheRest) {
    MemoryRoads roads;
    const QUuid research = roads.add(QStringLiteral("Research"));
    const QUuid architecture = roads.folder(research, QStringLiteral("Architecture"));
    roads.folder(research, QStringLiteral("Storage"), architecture);
    // All the names differ in case from the stored ones, and the reply uses the stored spelling.
    EXPECT_EQ(answer(roads, "create_folder", R"({"project":"research","parent":"ARCHITECTURE","name":"storage"})"),
              QStringLiteral("Folder Research / Architecture / Storage."));
    EXPECT_TRUE(roads.calls.empty());
    // The parent may be an array as well as a string, and a slash in the name asks for nested
    // folders, here Wire with Socket inside it.
    EXPECT_EQ(answer(roads, "create_folder", R"({"project":"Research","parent":["Architecture"],"name":"Wire/Socket"})"),
              QStringLiteral("Folder Research / Architecture / Wire / Socket."));
    // Architecture is reused, so just the two missing levels are made, the outer one first because
    // the inner needs it as its parent.
    EXPECT_EQ(roads.calls, (std::vector<QString>{QStringLiteral("makeFolder Wire"),
                                                 QStringLiteral("makeFolder Socket")}));
}

TEST(AgentLibraryEnsure, MakesMissingLevelsAndKeepsThemOnFailure) {
    MemoryRoads roads;
    const QUuid research = roads.add(QStringLiteral("Research"));
    // The result is the id of the deepest folder, from which the whole path can be read back.
    const auto last = testing::awaited(AgentLibrary::ensure(
        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, research, roads));
    ASSERT_TRUE(last);
    EXPECT_EQ(roads.find(research).path(*last), QStringLiteral("A / B / C"));
    // An empty path makes nothing and gives no folder.
    EXPECT_FALSE(testing::awaited(AgentLibrary::ensure({}, research, roads)));

    MemoryRoads failing;
    const QUuid project = failing.add(QStringLiteral("P"));
    // Makes the third creation fail: A and B succeed, C throws.
    failing.failFolderAt = 2;
    EXPECT_THROW(testing::awaited(AgentLibrary::ensure(
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, project, failing)),
                 ProjectError);
    // The levels made before the failure stay; nothing is rolled back.
    EXPECT_EQ(failing.find(project).folders.size(), 2u);
    // Four levels break the depth limit. The exception type tells this apart from the failing
    // creation, which throws ProjectError.
    EXPECT_THROW(testing::awaited(AgentLibrary::ensure({QStringLiteral("1"), QStringLiteral("2"),
                                                        QStringLiteral("3"), QStringLiteral("4")},
                                                       project, failing)),
                 Refusal);
}

TEST(AgentLibraryTools, MoveAndRenameDescribeTheNewPlace) {
    MemoryRoads roads;
    const QUuid reading = roads.add(QStringLiteral("Reading"));
    const QUuid research = roads.add(QStringLiteral("Research"));
    const QUuid document = roads.document(reading, QStringLiteral("Page"));
    // Lower case on purpose: the listing gives ids in upper case, and a tool accepts either.
    const std::string id = document.toString(QUuid::WithoutBraces).toLower().toStdString();
    EXPECT_EQ(answer(roads, "move_document", ("{\"document\":\"" + id + "\",\"project\":\"research\"}").c_str()),
              QStringLiteral("Moved to Research."));
    // Neither Ideas nor Old exists yet, so the move makes them on the way.
    EXPECT_EQ(answer(roads, "move_document",
                     ("{\"document\":\"" + id + "\",\"project\":\"Research\",\"folder\":\"Ideas / Old\"}").c_str()),
              QStringLiteral("Moved to Research / Ideas / Old."));
    EXPECT_EQ(roads.find(research).path(*roads.find(research).folder(document)), QStringLiteral("Ideas / Old"));
    // In a rename the slash belongs to the new name, so "New/er" is one folder, whereas
    // create_folder would split it into two levels.
    EXPECT_EQ(answer(roads, "rename_folder", R"({"project":"Research","folder":"ideas/old","name":"New/er"})"),
              QStringLiteral("Folder Research / Ideas / New/er."));
}

TEST(AgentLibraryPath, StringsAndArrays) {
    // A string is split at slashes, with its parts trimmed and the empty one after a trailing
    // slash dropped. In an array each string is one name, so "a/b" stays whole, while the number
    // and the blank entry are skipped. Any other JSON value gives an empty path.
    const std::pair<const char*, std::vector<QString>> cases[] = {
        {R"("Architecture / Storage")", {QStringLiteral("Architecture"), QStringLiteral("Storage")}},
        {R"("Architecture/Storage/")", {QStringLiteral("Architecture"), QStringLiteral("Storage")}},
        {R"([" Architecture ", "Storage", 4, "a/b", "  "])",
         {QStringLiteral("Architecture"), QStringLiteral("Storage"), QStringLiteral("a/b")}},
        {"7", {}},
        {"null", {}},
    };
    for (const auto& [json, expected] : cases) {
        const Object value = Object::parse(json);
        EXPECT_EQ(AgentLibrary::path(&value), expected) << json;
    }
    // A null pointer, which is no value at all, also gives an empty path.
    EXPECT_TRUE(AgentLibrary::path(nullptr).empty());
}

} // namespace
} // namespace lumera
