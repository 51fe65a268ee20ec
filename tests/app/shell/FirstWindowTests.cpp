// The hub window as the launch first shows it: it waits a moment for the lists the start is
// loading, so that the first project's page stands in its first frame; a store that keeps
// them back does not keep the window back with them.

#include "ShellTestSupport.h"
#include "Library/LibraryStoreOff.h"
#include "project/ProjectPageView.h"
#include "shell/AppDesktopHost.h"
#include "shell/LumeraApp.h"
#include "style/WidgetEffect.h"

#include <QTest>
#include <future>

namespace lumera::testing {
namespace {

bool firstWindowShown(LumeraApp& app) {
    return app.hub().window() && app.hub().window()->isVisible();
}

TEST(FirstWindow, ShowsOnceTheListsAreInWithTheFirstPageStandingUnfaded) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScratchSupport support(folder.path());
    LumeraApp app(folder.path());
    // Long enough for a new library on a loaded machine: the lists come first.
    app.desktop().firstShowWait = std::chrono::minutes(1);
    app.desktop().start();
    app.desktop().showHub();
    // Nothing loads before the launch returns to the event loop: the window is held.
    EXPECT_EQ(app.hub().window(), nullptr);

    ASSERT_TRUE(settle([&] { return firstWindowShown(app); }));
    EXPECT_FALSE(app.model().isLoading());
    auto* page = app.hub().window()->findChild<ProjectPageView*>();
    ASSERT_TRUE(page);
    const WidgetEffect* effect = WidgetEffect::find(page);
    EXPECT_FALSE(effect && effect->fading());

    // Once shown, the window comes forward at once.
    app.hub().window()->hide();
    app.desktop().showHub();
    EXPECT_TRUE(firstWindowShown(app));
}

TEST(FirstWindow, ABusyStoreKeepsTheListsButNotTheWindowBack) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScratchSupport support(folder.path());
    LumeraApp app(folder.path());
    app.desktop().firstShowWait = std::chrono::milliseconds(50);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Let go however the case ends: the app waits for its store work as it goes.
    struct Releaser {
        std::promise<void>& release;
        ~Releaser() { release.set_value(); }
    } releaser{release};
    (void)app.model().store().off(QThread::NormalPriority, [released](LibraryStore& store) {
        store.withDatabase([&](LibraryDatabase&) { released.wait(); });
    });
    app.desktop().start();
    app.desktop().showHub();

    ASSERT_TRUE(settle([&] { return firstWindowShown(app); }));
    EXPECT_TRUE(app.model().isLoading());
}

} // namespace
} // namespace lumera::testing
