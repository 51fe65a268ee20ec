// The app model serving coding agents: what an agent changes is in the app model's own lists
// when the reply comes, a published page opens in a reading tab, and the socket goes at quit.

#include "Agents/Wire/AgentSocket.h"
#include "Library/Store/LibraryDatabase.h"
#include "ShellTestSupport.h"
#include "agents/AgentLink.h"
#include "agents/AgentModel.h"

#include <QFileInfo>
#include <atomic>
#include <thread>

namespace lumera::testing {
namespace {

using Object = JsonLine::Object;

class AppAgentsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        wait(app->start());
        ASSERT_TRUE(listened);
    }

    Object call(const char* tool, const Object& arguments) {
        const Object message = {{"jsonrpc", "2.0"},
                                {"id", "call"},
                                {"method", "tools/call"},
                                {"params", {{"name", tool}, {"arguments", arguments}}}};
        auto reply = app->agents().model().handle(AgentCall(std::nullopt, QStringLiteral("codex"), JsonLine::compact(message)));
        return Object::parse(wait(std::move(reply)).toStdString());
    }
    static std::string textOf(const Object& reply) { return reply["result"]["content"][0]["text"]; }
    static bool isError(const Object& reply) { return reply["result"]["isError"]; }

    const Project* named(const QString& name) const {
        for (const Project& project : app->projects().projects())
            if (project.name == name) return &project;
        return nullptr;
    }
};

TEST_F(AppAgentsTest, APublishedPageIsInTheListsAndOpensInATab) {
    const Object published =
        call("publish_page", {{"markdown", "# Tide pools\n\nAnemones close at low water."},
                              {"project", "Field Notes"},
                              {"folder", "Shore / Rocks"}});
    ASSERT_FALSE(isError(published)) << textOf(published);
    EXPECT_EQ(textOf(published), "Open in Lumera: \"Tide pools\", in Field Notes / Shore / Rocks. 7 words.");

    // No reload by hand: the roads reloaded before answering.
    const Project* made = named(QStringLiteral("Field Notes"));
    ASSERT_NE(made, nullptr);
    const auto& items = app->library().items();
    ASSERT_EQ(items.size(), 1u);
    const QUuid page = items[0].id;
    const auto folder = made->folder(page);
    ASSERT_TRUE(folder);
    EXPECT_EQ(made->path(*folder), QStringLiteral("Shore / Rocks"));
    EXPECT_EQ(items[0].source.app, QStringLiteral("Codex"));

    // Opened for reading, the window brought forward.
    EXPECT_TRUE(settle([&] { return hub.tab(page) != nullptr; }));
    EXPECT_TRUE(hub.shown);

    // The listing comes from the same lists.
    const Object listed = Object::parse(textOf(call("list_projects", {{"project", "field notes"}})));
    EXPECT_EQ(listed["projects"][0]["folders"][0]["folders"][0]["documents"][0]["title"], "Tide pools");
}

TEST_F(AppAgentsTest, PagesNobodyPlacedGoToTheProjectTheHubShows) {
    const Project shown = wait(app->projects().makeProject(QStringLiteral("Shown")));
    ASSERT_NE(named(QStringLiteral("Shown")), nullptr);
    // Reading, made at start, is older; the hub's project wins all the same.
    hub.go(HubPlace::project(shown.id));
    EXPECT_EQ(textOf(call("publish_page", {{"markdown", "# Gulls\n\nThey wait."}})),
              "Open in Lumera: \"Gulls\", in Shown / Untitled. 3 words.");
    hub.go(HubPlace::project(QUuid::createUuid()));
    EXPECT_EQ(textOf(call("publish_page", {{"markdown", "# Terns\n\nThey dive."}})),
              "Open in Lumera: \"Terns\", in Reading / Untitled. 3 words.");
}

TEST_F(AppAgentsTest, RefusalsOfTheStoreReachTheAgentAndTheListsStayTrue) {
    const Object made = call("create_folder", {{"project", "Reading"}, {"name", "A / B / C"}});
    ASSERT_FALSE(isError(made)) << textOf(made);
    const Object gone = call("move_document", {{"document", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                                               {"project", "Reading"}});
    EXPECT_TRUE(isError(gone));
    EXPECT_EQ(named(QStringLiteral("Reading"))->folders.size(), 3u);
    EXPECT_FALSE(app->notices().notice()) << app->notices().notice()->toStdString();
}

TEST_F(AppAgentsTest, APageTheStoreCouldNotKeepIsNotReportedAsPublished) {
    // A failing device: every new document is refused.
    app->store().withDatabase([](LibraryDatabase& database) {
        database.connection().execute("CREATE TEMP TRIGGER full BEFORE INSERT ON main.documents "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    });
    const Object refused = call("publish_page", {{"markdown", "# Lost\n\nNever kept."}, {"project", "Reading"}});
    EXPECT_TRUE(isError(refused));
    EXPECT_EQ(textOf(refused), "Lumera could not do that: The page could not be stored.");
    EXPECT_TRUE(hub.tabs().empty());
    EXPECT_TRUE(app->library().items().empty());
    // The reader hears why from the notice.
    EXPECT_TRUE(app->notices().notice());
}

TEST_F(AppAgentsTest, TheSocketAnswersFromTheAppModelUntilQuit) {
    // The support folder is fixed once per process, so each case names its own socket.
    const QString path = folder.filePath(QStringLiteral("agent.sock"));
    app->agents().model().start(path);
    ASSERT_TRUE(app->agents().model().isListening());

    const QByteArray message = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_projects"}})";
    QByteArray reply;
    std::atomic<bool> answered = false;
    // The agent's side waits on its own thread while the main thread answers.
    std::thread agent([&] {
        try {
            reply = AgentSocket::send(AgentCall(std::nullopt, std::nullopt, message), path, 30);
        } catch (const AgentSocket::Failure& failure) {
            reply = failure.what();
        }
        answered = true;
    });
    EXPECT_TRUE(settle([&] { return answered.load(); }));
    agent.join();
    EXPECT_TRUE(reply.contains(R"(\"name\":\"Reading\")")) << reply.constData();

    app->agents().stop();
    EXPECT_FALSE(app->agents().model().isListening());
    EXPECT_FALSE(QFileInfo::exists(path));
    app->agents().stop(); // harmless twice
}

} // namespace
} // namespace lumera::testing
