// The hub window over a library damaged on disk: it has nothing else to show, so the
// sentence that points to the dated copies stays in its notice line.

#include "ShellTestSupport.h"
#include "hub/HubView.h"
#include "hub/NoticeBanner.h"
#include "shell/LumeraApp.h"

#include <QTest>

namespace lumera::testing {
namespace {

TEST(DamagedLibraryWindow, TheNoticeLineKeepsTellingOfTheDamageAndTheCopies) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScratchSupport support(folder.path());
    const QString library = folder.filePath("library.sqlite");
    {
        LibraryStore earlier(library);
        earlier.backUp();
    }
    QFile::resize(library, 0); // the disk lost its pages

    LumeraApp app(folder.path());
    app.model().notices().noticeLifetime = std::chrono::milliseconds(20);
    app.desktop().showHub();
    wait(app.model().start());

    const QString sentence =
        LibraryStoreError::unreadableFile(folder.filePath("Backups")).errorDescription();
    auto* view = app.hub().window()->findChild<HubView*>();
    auto* banner = app.hub().window()->findChild<NoticeBanner*>();
    ASSERT_TRUE(view && banner);
    EXPECT_EQ(view->strips().notice(), sentence);
    EXPECT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    EXPECT_EQ(banner->text(), sentence);

    // Long past a notice's time, it still shows.
    QTest::qWait(200);
    EXPECT_EQ(view->strips().notice(), sentence);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(QFileInfo(library).size(), 0);
}

} // namespace
} // namespace lumera::testing
