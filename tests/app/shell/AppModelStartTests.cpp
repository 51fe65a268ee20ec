#include "ShellTestSupport.h"
#include "Library/Store/LibraryDatabase.h"
#include "Library/Store/MemoryForget.h"
#include "imports/ImportModel.h"
#include "shell/AppModelReaderHost.h"
#include "shell/ShellCommands.h"
#include <QTest>

namespace lumera::testing {
namespace {

using Notice = ShellTest;

TEST_F(Notice, ClearsOnlyItsOwnTextAndNeverTheHeldOne) {
    app->notices().report("First");
    app->notices().report("Second");
    EXPECT_EQ(app->notices().notice(), "Second");
    // The first clearing finds another text and leaves it; the second clears.
    EXPECT_TRUE(settle([&] { return !app->notices().notice(); }));

    app->notices().holdNotice("Held");
    app->notices().report("Held");
    QTest::qWait(int(app->notices().noticeLifetime.count()) * 3);
    EXPECT_EQ(app->notices().notice(), "Held");

    app->notices().report("Passing");
    EXPECT_TRUE(settle([&] { return !app->notices().notice(); }));
    EXPECT_EQ(app->notices().heldNotice(), "Held");
}

TEST_F(Notice, AnEqualValueNotifiesNobody) {
    int changes = 0;
    QObject::connect(&app->notices(), &NoticeModel::noticeChanged, [&] { ++changes; });
    QObject::connect(&app->capture(), &SelectionCapture::isCapturingChanged, [&] { ++changes; });
    app->notices().setNotice("Same");
    app->notices().setNotice("Same");
    app->capture().setCapturing(true);
    app->capture().setCapturing(true);
    EXPECT_EQ(changes, 2);
}

TEST(OpenRequest, MayActivateWithinTwoSecondsWithTheSameProgramInFront) {
    using namespace std::chrono;
    const auto start = steady_clock::now();
    struct Case {
        milliseconds after;
        std::optional<qint64> then, now;
        bool activates;
    };
    const Case cases[] = {
        {1900ms, 7, 7, true},
        {2000ms, 7, 7, false},
        {100ms, 7, 8, false},
        {100ms, std::nullopt, std::nullopt, true},
        {100ms, std::nullopt, 7, false},
        {100ms, 7, std::nullopt, false},
    };
    for (const auto& each : cases) {
        const OpenRequest request{start, each.then};
        EXPECT_EQ(request.canActivate(start + each.after, each.now), each.activates)
            << each.after.count() << " ms";
    }
}

using Start = ShellTest;

TEST_F(Start, AnEmptyLibraryGetsItsFirstProjectBeforeAgentsAreLetIn) {
    std::vector<Project> seenByAgents;
    AppModel::Parts parts;
    parts.store = std::make_unique<LibraryStore>(folder.path() + "/other.sqlite");
    parts.hub = &hub;
    AppModel* model = nullptr;
    parts.listenForAgents = [&] { seenByAgents = model->projects().projects(); };
    AppModel made(std::move(parts));
    model = &made;
    wait(made.start());
    ASSERT_EQ(seenByAgents.size(), 1u);
    EXPECT_EQ(seenByAgents.front().name, "Reading");
    EXPECT_EQ(seenByAgents.front().dot, 0);
    EXPECT_EQ(hub.lastProject(), seenByAgents.front().id);
}

TEST_F(Start, AStoreThatCannotOpenShowsItsSentenceAndLetsNoAgentIn) {
    const QString path = write("broken.sqlite", QByteArray(4096, 'x'));
    QString expected;
    try {
        LibraryStore(path).open();
    } catch (const std::exception& error) {
        expected = QString::fromUtf8(error.what());
    }
    ASSERT_FALSE(expected.isEmpty());
    auto broken = makeApp(path);
    wait(broken->start());
    EXPECT_EQ(broken->notices().notice(), expected);
    EXPECT_FALSE(listened);
    EXPECT_TRUE(broken->projects().projects().empty());
    EXPECT_TRUE(broken->library().items().empty());
}

TEST_F(Start, ListsTheLibraryAndFailsWhatAnEarlierRunLeftInHand) {
    const QString kept = write("kept.md", "# Kept\n\nWords of a kept file stand here.");
    const QString next = write("next.md", "# Next\n\nWords of the next file stand here.");
    {
        LibraryStore earlier(folder.path() + "/library.sqlite");
        earlier.enqueueImports({kept, next}, systemNow());
        const auto first = earlier.nextImport();
        ASSERT_TRUE(first);
        earlier.beginImport(first->id);
    }
    wait(app->start());
    EXPECT_TRUE(listened);
    EXPECT_TRUE(importsSettle(*app));
    const auto items = app->bulk().items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].state, ImportItem::State::failed);
    EXPECT_EQ(items[0].detail, "The app stopped while reading this");
    EXPECT_EQ(items[1].state, ImportItem::State::imported);
    ASSERT_TRUE(settle([&] { return app->library().items().size() == 1; }));
    EXPECT_EQ(app->library().items().front().title, "Next");
}

TEST_F(Start, AForgetThatCannotFinishIsToldAtStart) {
    QUuid held;
    {
        LibraryStore earlier(folder.path() + "/library.sqlite");
        Document made = text("Words the reader asked to forget.");
        held = made.id;
        earlier.save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        earlier.withDatabase([](LibraryDatabase& database) {
            database.connection().run("CREATE TRIGGER held BEFORE DELETE ON documents "
                                      "BEGIN SELECT RAISE(ABORT, 'held'); END");
        });
        earlier.backUp(); // a copy to forget in, so the forget is noted
        ASSERT_FALSE(earlier.backups().markForgetting(MemoryForget::Scope::document(held)).isEmpty());
    }
    QStringList shown;
    QObject::connect(&app->notices(), &NoticeModel::noticeChanged, [&] {
        if (app->notices().notice()) shown << *app->notices().notice();
    });
    wait(app->start());
    EXPECT_EQ(shown, QStringList{QString::fromLatin1(ForgettingModel::unfinishedForgetSentence)});
    EXPECT_EQ(app->store().backups().unfinishedForgets().size(), 1u) << "tried again next time";
}

TEST_F(Start, ShowingSettingsStoresOnlyAGivenTab) {
    QSettings().setValue("settingsTab", "reading");
    showSettingsIn(hub);
    EXPECT_EQ(QSettings().value("settingsTab"), "reading");
    showSettingsIn(hub, SettingsTab::agents);
    EXPECT_EQ(QSettings().value("settingsTab"), "agents");
    EXPECT_EQ(hub.place(), HubPlace::settings());
    // The margin names its tab by text; one Settings has not is never stored.
    AppModelReaderHost host(*app);
    host.showSettings(QStringLiteral("nonsense"));
    EXPECT_EQ(QSettings().value("settingsTab"), "agents");
    host.showSettings(QStringLiteral("general"));
    EXPECT_EQ(QSettings().value("settingsTab"), "general");
}

QStringList printed;

TEST_F(Start, ShowingTheLibraryOrSettingsPrintsNothing) {
    printed.clear();
    const QtMessageHandler was = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { printed << text; });
    showLibraryIn(hub);
    showSettingsIn(hub);
    qInstallMessageHandler(was);
    EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
}

class Trust : public ShellTest {
protected:
    void SetUp() override {
        readsTrust = true;
        ShellTest::SetUp();
        app->capture().trustWatchInterval = std::chrono::milliseconds(10);
    }
};

TEST_F(Trust, ReadWhenTheModelIsMadeBeforeTheStoreOpens) {
    trusted = true;
    auto early = makeApp(folder.path() + "/early.sqlite");
    EXPECT_TRUE(early->capture().accessibilityTrusted());
    // A selection asked for before the start is read, not met with the Allow sentence.
    early->capture().readSelection();
    EXPECT_NE(early->notices().notice(), std::optional<QString>(QStringLiteral("Allow Lumera in Accessibility to read selections")));
    EXPECT_TRUE(settle([&] { return grabs == 1; }));
    // The model may go while a grab runs: the grab still ends, and reads nothing of it.
    early.reset();
    EXPECT_TRUE(settle([&] { return grabsEnded == 1; }));
}

TEST_F(Trust, ReadAgainWhenAnotherApplicationComesToTheFront) {
    EXPECT_FALSE(activated) << "nothing is watched before the start";
    wait(app->start());
    ASSERT_TRUE(activated);
    EXPECT_FALSE(app->capture().accessibilityTrusted());
    trusted = true;
    activated();
    EXPECT_TRUE(settle([&] { return app->capture().accessibilityTrusted(); }));
    app.reset();
    activated(); // the model is gone: nothing is read
}

TEST_F(Trust, AWatchFollowsTheTrustUntilItIsStopped) {
    std::stop_source watching;
    int changes = 0;
    QObject::connect(&app->capture(), &SelectionCapture::accessibilityTrustedChanged, [&] { ++changes; });
    bool ended = false;
    [](SelectionCapture& capture, std::stop_token stop, bool& ended) -> QCoro::Task<> {
        auto watching = capture.watchAccessibility(stop);
        co_await watching;
        ended = true;
    }(app->capture(), watching.get_token(), ended);
    trusted = true;
    EXPECT_TRUE(settle([&] { return app->capture().accessibilityTrusted(); }));
    trusted = false;
    EXPECT_TRUE(settle([&] { return !app->capture().accessibilityTrusted(); }));
    EXPECT_EQ(changes, 2) << "an unchanged answer notifies nobody";
    watching.request_stop();
    EXPECT_TRUE(settle([&] { return ended; }));
    trusted = true;
    QElapsedTimer pause;
    pause.start();
    settle([&] { return pause.elapsed() > 50; });
    EXPECT_FALSE(app->capture().accessibilityTrusted()) << "a stopped watch reads nothing more";
}

} // namespace
} // namespace lumera::testing
