// The hub window over a library damaged on disk: it has nothing else to show, so the
// sentence that points to the dated copies stays in its notice line.

#include "ShellTestSupport.h"
#include "hub/HubView.h"
#include "hub/NoticeBanner.h"
#include "Library/Store/SQLiteDatabase.h"
#include "shell/LumeraApp.h"

#include <QTest>
#include <functional>

namespace lumera::testing {
namespace {

// Each damage starts from a library that was sound and had been backed up, then the app is
// launched over it. The notice has to outlast its usual time, and the launch has to leave the
// damaged file byte for byte as it found it.
TEST(DamagedLibraryWindow, TheNoticeLineKeepsTellingOfTheDamageAndTheCopies) {
    struct Case {
        const char* name;
        std::function<void(const QString& library)> damage;
    };
    const Case cases[] = {
        {"the disk lost its pages", [](const QString& library) { QFile::resize(library, 0); }},
        {"a table is gone",
         [](const QString& library) { SQLiteDatabase(library).execute("DROP TABLE documents"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ScratchSupport support(folder.path());
        const QString library = folder.filePath("library.sqlite");
        {
            // The inner block closes this store before the damage is done, so the file is not
            // changed under an open connection of the test's own.
            LibraryStore earlier(library);
            earlier.backUp();
        }
        c.damage(library);
        // Read before the launch, to be compared at the end. In the first case the file was cut to
        // 0 bytes, so it must still be empty after the app has run.
        const QByteArray damaged = [&] {
            QFile file(library);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        LumeraApp app(folder.path());
        // Set before start(), which raises the notice. The 200 ms wait further down is then ten
        // lifetimes long.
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
        QFile file(library);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), damaged);
    }
}

} // namespace
} // namespace lumera::testing
