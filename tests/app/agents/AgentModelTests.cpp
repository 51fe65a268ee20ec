/*
 * Sends JSON-RPC tool calls to AgentModel, backed by a real library in a scratch folder, and
 * checks both the reply and what the store holds afterwards. call() builds a message and reply()
 * awaits handle() and parses the answer; other tests use serve() for calls that overlap, or a
 * socket for the whole way from sender to store. Failure has two shapes: a JSON-RPC error for a
 * message that is no usable tool call, and a normal result marked isError when a tool refuses or
 * fails.
 */
#include "agents/AgentModel.h"

#include "Agents/Awaited.h"
#include "Agents/Wire/AgentTools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrentRun>
#include <tuple>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Object = JsonLine::Object;

// A real library in a scratch folder, served as the application serves it, without a window.
struct AgentModelTest : ::testing::Test {
    // The order of these members matters: the store lives in the folder, the roads use the store
    // and the model uses the roads. Destruction runs the other way, so the folder goes last.
    QTemporaryDir scratch;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(scratch.filePath(QStringLiteral("support")));
    StoreRoads roads{*store};
    // Read by the model through a lambda, so a test can change the project on screen between
    // calls.
    std::optional<QUuid> shown;
    std::vector<QString> opened;
    // The services are, in order: store a document, tell which project is shown, open an entry.
    // Opening just notes the title, which lets a test see that a page was opened without a window.
    AgentModel model{roads, AgentModel::Services{
                                [this](Document document, std::optional<QUuid> project, AssetFolders assets) {
                                    return roads.add(std::move(document), project, assets);
                                },
                                [this] { return shown; },
                                [this](const LibraryEntry& entry) { opened.push_back(entry.document.title); }}};
    // Lies inside the home folder set in SetUp(), so the tests can tell a working folder within
    // home from home itself.
    QString work = scratch.filePath(QStringLiteral("home/src/repo"));

    void SetUp() override {
        QDir().mkpath(work);
        model.home = scratch.filePath(QStringLiteral("home"));
    }

    // The working folder is optional, as a call may come without one. The agent name "claude-code"
    // is stored with a page as "Claude Code".
    Object reply(const QByteArray& message, const std::optional<QString>& cwd = std::nullopt) {
        auto task = model.handle(AgentCall(cwd, QStringLiteral("claude-code"), message));
        return Object::parse(testing::awaited(std::move(task)).toStdString());
    }
    // The id is fixed at 9, so a test can check that it comes back.
    Object call(const char* tool, const Object& arguments, const std::optional<QString>& cwd = std::nullopt) {
        const Object message = {{"jsonrpc", "2.0"},
                                {"id", 9},
                                {"method", "tools/call"},
                                {"params", {{"name", tool}, {"arguments", arguments}}}};
        return reply(JsonLine::compact(message), cwd);
    }
    // Fits replies that carry a result; a JSON-RPC error has no "result" to read.
    static std::string textOf(const Object& reply) { return reply["result"]["content"][0]["text"]; }
    static bool isError(const Object& reply) { return reply["result"]["isError"]; }
};

TEST_F(AgentModelTest, WhatIsNotAToolCallIsRefusedWithItsOwnId) {
    // The ids cover a string, none at all and a number. The second message has no id and is
    // answered with null; the third is a tools/call that names no tool.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"jsonrpc":"2.0","id":"p","method":"ping"})", "\"p\""},
        {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"list_projects"}})", "null"},
        {R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{}})", "4"},
    };
    for (const auto& [message, id] : cases) {
        const Object answered = reply(message);
        EXPECT_EQ(answered["error"]["code"], -32601) << message;
        EXPECT_EQ(answered["error"]["message"], "Only tool calls come this way");
        EXPECT_EQ(answered["id"], Object::parse(id)) << message;
    }
    // Tool names are case-sensitive. An unknown one is a well-formed call, so the answer is a
    // result with isError and not the error -32601.
    const Object unknown = call("Publish_Page", {{"markdown", "# A"}});
    EXPECT_TRUE(isError(unknown));
    EXPECT_EQ(textOf(unknown), "No tool named Publish_Page.");
    EXPECT_EQ(unknown["id"], 9);
}

TEST_F(AgentModelTest, PublishedPageIsStoredFiledSearchableAndOpened) {
    const Object answered = call("publish_page", {{"markdown", "# Tide tables\n\nThe marsh floods twice daily."}});
    ASSERT_FALSE(isError(answered)) << textOf(answered);
    // The library was empty, so a project "Reading" and a folder "Untitled" are made for the page.
    // The count includes the heading: 2 words there and 5 in the sentence make 7.
    EXPECT_EQ(textOf(answered), "Open in Lumera: \"Tide tables\", in Reading / Untitled. 7 words.");
    EXPECT_EQ(opened, std::vector<QString>{QStringLiteral("Tide tables")});

    const std::vector<Project> projects = store->projects();
    ASSERT_EQ(projects.size(), 1u);
    const std::vector<LibrarySummary> documents = store->summaries();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].source.app, QStringLiteral("Claude Code"));
    EXPECT_EQ(projects[0].path(*projects[0].folder(documents[0].id)), QStringLiteral("Untitled"));
    // "marsh" occurs in the body and not in the title, so the text itself must be indexed.
    EXPECT_EQ(store->search(QStringLiteral("marsh")), std::vector<QUuid>{documents[0].id});

    // The same page again is the stored one, filed again but not stored twice.
    const Object again = call("publish_page", {{"markdown", "# Tide tables\n\nThe marsh floods twice daily."},
                                               {"project", "reading"}});
    // "reading" finds the project "Reading" whatever the case. With a project and no folder, the
    // page is filed at the project's top level.
    EXPECT_EQ(textOf(again), "Open in Lumera: \"Tide tables\", in Reading. 7 words.");
    EXPECT_EQ(store->summaries().size(), 1u);
}

TEST_F(AgentModelTest, PagesGoToTheNamedTheShownOrTheOldestProject) {
    const QUuid older = store->createProject(QStringLiteral("Older"), 0, Date{1000}).id;
    const QUuid shownProject = store->createProject(QStringLiteral("Shown"), 1, Date{2000}).id;
    // Reads the projects afresh at each use, as the model is given the list rather than fetching
    // it.
    const auto landing = [&] { return testing::awaited(model.landingProject(store->projects())); };
    EXPECT_EQ(landing(), older);
    shown = shownProject;
    EXPECT_EQ(landing(), shownProject);
    shown = QUuid::createUuid(); // a project that is gone no longer counts
    EXPECT_EQ(landing(), older);

    // Neither "Garden" nor its folders exist yet; the call makes them, and the slash in the folder
    // text separates two levels.
    EXPECT_EQ(textOf(call("publish_page", {{"markdown", "# One"}, {"project", "Garden"}, {"folder", "Beds / Roses"}})),
              "Open in Lumera: \"One\", in Garden / Beds / Roses. 1 words.");
    // The folder may also be a list of names. Four names are one level too many.
    EXPECT_EQ(textOf(call("publish_page", {{"markdown", "# Two"}, {"folder", {"a", "b", "c", "d"}}})),
              "Folders nest at most 3 levels.");
    // Still one page: the nesting limit is checked before anything is stored, so the refused page
    // leaves no trace.
    EXPECT_EQ(store->summaries().size(), 1u);
}

TEST_F(AgentModelTest, FilesComeFromTheWorkingFolderOnly) {
    QFile file(work + QStringLiteral("/docs/page.md"));
    QDir().mkpath(work + QStringLiteral("/docs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# From a file\n\nWritten by the agent.\n");
    file.close();
    // A relative path is resolved against the call's working folder.
    EXPECT_FALSE(isError(call("publish_page", {{"path", "docs/page.md"}}, work)));
    const std::string outside = "That path is outside the working folder. Send the text as markdown instead.";
    // The file is inside the home folder, but an agent working there would reach every file.
    const std::string wide = "The working folder is the home folder or /, too wide to read files from. "
                         "Send the text as markdown instead.";
    // Refused in turn: a path with no working folder to hold it, a working folder that is the home
    // folder itself, and a ".." that climbs out of the working folder.
    const std::tuple<Object, std::optional<QString>, std::string> refused[] = {
        {{{"path", "docs/page.md"}}, std::nullopt, outside},
        {{{"path", "src/repo/docs/page.md"}}, scratch.filePath(QStringLiteral("home")), wide},
        {{{"path", "../x.md"}}, work, outside},
    };
    for (const auto& [arguments, cwd, sentence] : refused) {
        const Object answered = call("publish_page", arguments, cwd);
        EXPECT_TRUE(isError(answered));
        EXPECT_EQ(textOf(answered), sentence);
    }
    EXPECT_EQ(textOf(call("publish_page", {}, work)),
              "Give markdown, or path for a Markdown file in the working folder.");
}

TEST_F(AgentModelTest, OtherToolsGoThroughTheRoadsAndErrorsBecomeResults) {
    EXPECT_EQ(textOf(call("create_project", {{"name", "Research"}})), "Made project Research.");
    EXPECT_EQ(textOf(call("create_folder", {{"project", "research"}, {"name", "A/B"}})), "Folder Research / A / B.");
    // The parent "A/B" is two levels deep and "C/D" would add two more, making 4 where 3 are
    // allowed.
    EXPECT_EQ(textOf(call("create_folder", {{"project", "research"}, {"parent", "A/B"}, {"name", "C/D"}})),
              "Folders nest at most 3 levels.");
    // The tool's answer is JSON inside the text of a JSON reply, so it is parsed a second time.
    const Object listed = Object::parse(textOf(call("list_projects", Object::object())));
    EXPECT_EQ(listed["projects"][0]["folders"][0]["folders"][0]["name"], "B");

    AgentModel failing(roads, {[](Document, std::optional<QUuid>, AssetFolders) -> QCoro::Task<LibraryEntry> {
                                   throw Error("The disk is full");
                                   // Never reached, but it makes the lambda a coroutine. Without
                                   // it the error would be thrown at the call itself instead of
                                   // travelling through the task to whoever awaits it.
                                   co_return LibraryEntry{};
                               },
                               {}, {}});
    failing.home = model.home;
    auto task = failing.handle(AgentCall({}, {}, R"({"id":1,"method":"tools/call","params":{"name":"publish_page","arguments":{"markdown":"# X"}}})"));
    const Object answered = Object::parse(testing::awaited(std::move(task)).toStdString());
    // The exception's words go into the result, so the agent gets a reply and not a broken call.
    EXPECT_EQ(textOf(answered), "Lumera could not do that: The disk is full");
}

TEST_F(AgentModelTest, CallsArrivingTogetherAreServedOneAfterAnother) {
    call("create_project", {{"name", "Research"}});
    // Both ask for the same new folder: served together, both would plan it and make two.
    std::vector<std::string> replies;
    for (int id : {1, 2}) {
        const Object message = {{"jsonrpc", "2.0"},
                                {"id", id},
                                {"method", "tools/call"},
                                {"params",
                                 {{"name", "create_folder"},
                                  {"arguments", {{"project", "research"}, {"name", "Notes/Drafts"}}}}}};
        // Nothing here waits for the reply, so the second call arrives before the event loop has
        // turned.
        model.serve(AgentCall(std::nullopt, QStringLiteral("claude-code"), JsonLine::compact(message)),
                    [&replies](QByteArray reply) { replies.push_back(reply.toStdString()); });
    }
    QElapsedTimer waited;
    waited.start();
    while (replies.size() < 2 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(replies.size(), 2u);
    // Replies come in the order of arrival, with their own ids.
    EXPECT_EQ(Object::parse(replies[0])["id"], 1);
    EXPECT_EQ(Object::parse(replies[1])["id"], 2);
    int notes = 0;
    for (const Project& project : store->projects())
        for (const ProjectFolder& folder : project.folders)
            notes += folder.name == QStringLiteral("Notes");
    // The second call must find the folders that the first one made, which works only if the first
    // has finished by then.
    EXPECT_EQ(notes, 1);
}

TEST_F(AgentModelTest, MarkdownFolderOfRelativeAndAbsolutePaths) {
    // A relative path is joined to the working folder and an absolute one ignores it. With no
    // working folder the base is "/".
    EXPECT_EQ(AgentModel::markdownFolder(QStringLiteral("docs/a.md"), QStringLiteral("/w")), QStringLiteral("/w/docs"));
    EXPECT_EQ(AgentModel::markdownFolder(QStringLiteral("/etc/a.md"), QStringLiteral("/w")), QStringLiteral("/etc"));
    EXPECT_EQ(AgentModel::markdownFolder(QStringLiteral("a.md"), std::nullopt), QStringLiteral("/"));
}

TEST_F(AgentModelTest, ServesCallsOverTheSocket) {
    // The "run" folder does not exist yet, so start() has to make it before it can listen.
    const QString path = scratch.filePath(QStringLiteral("run/agent.sock"));
    model.start(path);
    ASSERT_TRUE(model.isListening());
    model.start(path); // a second start does nothing
    // This id is above the signed 64-bit maximum of 9223372036854775807, and a double would round
    // it. The reply must repeat it digit for digit.
    const AgentCall relayed(work, QStringLiteral("Cursor"),
                            R"({"jsonrpc":"2.0","id":12345678901234567890,"method":"tools/call","params":{"name":"publish_page","arguments":{"markdown":"# Over the wire"}}})");
    // send() blocks until it has the reply, so it runs on a pool thread while this one awaits it.
    // The references stay valid because the future is awaited before the test ends.
    QFuture<QByteArray> sent = QtConcurrent::run([&] { return AgentSocket::send(relayed, path, 30); });
    // awaited() takes a task, so the future is wrapped in one.
    const QByteArray line = testing::awaited([](QFuture<QByteArray> reply) -> QCoro::Task<QByteArray> {
        co_return co_await reply;
    }(sent));
    EXPECT_TRUE(line.contains("\"id\":12345678901234567890,")) << line.constData();
    // The line is raw JSON, so the quotes around the title are still escaped.
    EXPECT_TRUE(line.contains("Open in Lumera: \\\"Over the wire\\\"")) << line.constData();
    EXPECT_EQ(store->summaries().at(0).source.app, QStringLiteral("Cursor"));
    // Stopping also removes the socket file, which would otherwise stay behind on disk.
    model.stopSocket();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(AgentModelClosing, AHandlerOutlivingItsModelSaysSo) {
    QTemporaryDir scratch;
    auto store = LibraryStore::inDirectory(scratch.path());
    StoreRoads roads(*store);
    auto model = std::make_unique<AgentModel>(roads, AgentModel::Services{});
    // Taken while the model lives and called after it is gone, so the handler must notice that
    // itself.
    const AgentSocket::Handler handler = model->socketHandler();
    model.reset();
    // The closing answer carries a null id, although the call had the id 1.
    const QByteArray reply = handler(AgentCall({}, {}, R"({"id":1,"method":"tools/call"})"));
    EXPECT_EQ(Object::parse(reply.toStdString()),
              Object::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32000,"message":"Lumera is closing"}})"));
}

} // namespace
} // namespace lumera
