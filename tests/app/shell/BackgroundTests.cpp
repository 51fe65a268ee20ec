#include "ShellTestSupport.h"
#include "Library/LibraryStoreThreads.h"
#include "shell/MemoryGate.h"
#include "library/PassageBackfill.h"
#include "platform/UpdateModel.h"

#include <QDir>
#include <QFileDevice>

namespace lumera::testing {
namespace {

using Backfill = ShellTest;

TEST_F(Backfill, ReloadsOnlyWhenItHadWorkToDo) {
    wait(app->start());
    for (const char* words : {"First stored words.", "Second stored words.", "Third stored words."})
        wait(app->library().add(text(words)));
    EXPECT_FALSE(PassageBackfill::run(app->store())) << "complete at the start";
    app->store().resetPassages();
    EXPECT_FALSE(app->store().passageProgress().isDone());
    EXPECT_TRUE(PassageBackfill::run(app->store()));
    EXPECT_TRUE(app->store().passageProgress().isDone());
}

// Waiting margin notes must be indexed too, or the loop would never see the index done.
TEST_F(Backfill, IndexesMarginNotesAfterTheDocuments) {
    wait(app->start());
    wait(app->library().add(text("Stored words.")));
    MarginThread thread;
    thread.id = QUuid::createUuid();
    thread.documentID = app->store().summaries().front().id;
    thread.messages = {MarginThread::Message::you("Where is zqxbackfillnote?")};
    saveMarginThread(app->store(), thread);
    app->store().resetPassages();

    EXPECT_TRUE(PassageBackfill::run(app->store()));
    const auto found = app->store().searchPassages("zqxbackfillnote", PassageSearch::Scope::library,
                                                   10, Date{0}, Calendar::current());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->hits.size(), 1u);
    EXPECT_EQ(found->hits[0].noteThread, thread.id);
}

TEST_F(Backfill, AStoreThatFailsEndsItSilently) {
    QDir(folder.path()).mkdir("taken.sqlite");
    LibraryStore lost(folder.path() + "/taken.sqlite");
    EXPECT_FALSE(PassageBackfill::run(lost));
}

using Gate = ShellTest;

TEST_F(Gate, TheFirstFailingCheckDecides) {
    const QString program = write("claude", "#!/bin/sh\n");
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner);
    const QString plain = write("not-a-program", "text");
    bool signedIn = false;
    int asked = 0;
    MemoryGate gate([&](ModelConnection) -> QCoro::Task<bool> {
        ++asked;
        co_return signedIn;
    });
    struct Case {
        bool readWithClaude;
        QString saved;
        bool signedIn;
        MemoryGate::Route route;
    };
    const Case cases[] = {
        {false, program, true, MemoryHold::aiOff},
        {true, QString(), true, MemoryHold::nothingConnected},
        {true, plain, true, MemoryHold::nothingConnected},
        {true, program, false, MemoryHold::notSignedIn},
        {true, program, true, MemoryGate::Ready{ModelConnection::claudeCode(ClaudeCode{program})}},
    };
    for (const auto& each : cases) {
        QSettings().setValue("readWithClaude", each.readWithClaude);
        QSettings().setValue("claudeCodePath", each.saved);
        signedIn = each.signedIn;
        EXPECT_EQ(wait(gate.route()), each.route);
    }
    EXPECT_EQ(asked, 2) << "the program is asked only once the setting and the file allow it";
}

TEST(UpdateFeed, OffersOnlyANewerVersionWithASecurePage) {
    struct Case {
        const char* feed;
        bool offered;
    };
    const Case cases[] = {
        {R"({"version": "0.2.0", "page": "https://example.org/lumera"})", true},
        {R"({"version": "0.1.0", "page": "https://example.org/lumera"})", false},
        {R"({"version": "0.0.9", "page": "https://example.org/lumera"})", false},
        {R"({"version": "0.2.0", "page": "http://example.org/lumera"})", false},
        {R"({"version": "0.2.0", "page": "file:///tmp/x"})", false},
        {R"({"version": "", "page": "https://example.org/lumera"})", false},
        {R"(["0.2.0"])", false},
        {"not json", false},
    };
    for (const auto& each : cases) {
        const auto offer = UpdateChecker::offer(each.feed, "0.1.0");
        EXPECT_EQ(offer.has_value(), each.offered) << each.feed;
    }
}

using Updates = ShellTest;

TEST_F(Updates, OnlyTheReleaseBuildWithAFeedChecksAndOnlyOnce) {
    UpdateModel dev;
    dev.start(QUrl("https://example.org/feed"), AppIdentity::dev);
    EXPECT_FALSE(dev.controller());
    EXPECT_FALSE(dev.checksDaily());

    UpdateModel noFeed;
    noFeed.start(std::nullopt, AppIdentity::release);
    EXPECT_FALSE(noFeed.controller());

    QSettings().setValue("updateChecksDaily", false);
    UpdateModel release;
    release.start(QUrl("https://example.org/feed"), AppIdentity::release);
    auto* first = release.controller();
    release.start(QUrl("https://example.org/feed"), AppIdentity::release);
    EXPECT_TRUE(first);
    EXPECT_EQ(release.controller(), first);
}

TEST(UpdateModel, VersionTextNamesTheDevBuild) {
    const QString release = UpdateModel::versionText(AppIdentity::release);
    EXPECT_FALSE(release.isEmpty());
    EXPECT_EQ(UpdateModel::versionText(AppIdentity::dev), release + " Dev");
}

} // namespace
} // namespace lumera::testing
