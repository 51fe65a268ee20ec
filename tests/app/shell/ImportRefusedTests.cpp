#include "ShellTestSupport.h"
#include "imports/ImportModel.h"

namespace lumera::testing {
namespace {

// A store that refuses the queue's writes, as a full disk or another program's lock does.
class ImportRefused : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->bulk().firstRetryPause = std::chrono::milliseconds(40);
        app->bulk().longestRetryPause = std::chrono::milliseconds(160);
    }
    void onStore(const std::string& sql) {
        app->store().withDatabase(
            [&](LibraryDatabase& database) { database.connection().execute(sql); });
    }
    // Runs the event loop for `length`, whatever happens meanwhile.
    static void pass(std::chrono::milliseconds length) {
        bool over = false;
        QTimer::singleShot(length, [&] { over = true; });
        settle([&] { return over; });
    }
    long told(const QString& text) const {
        return std::count(noticesShown.begin(), noticesShown.end(), text);
    }
};

// The disk fills as the run settles the file it read: the run ends, and is not begun again at
// once, time after time, each with a notice. One notice says what the store said, of which
// file; the queue waits and tries again after a pause, and once the store takes the write
// the file is stored and its row says so.
TEST_F(ImportRefused, ARunTheStoreRefusesSaysSoOnceAndGoesOnWhenItCan) {
    wait(app->start());
    onStore("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF state ON main.import_items "
            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    const QString file = write("long.md", "# Long copy\n\nThe words of a long book.");
    wait(app->bulk().openHandedFiles({file}));
    pass(std::chrono::milliseconds(800));
    const QString sentence = QStringLiteral(
        "Couldn't import long.md: Library database error 1811: database or disk is full");
    EXPECT_EQ(noticesShown, std::vector<QString>{sentence});
    EXPECT_FALSE(app->bulk().running());
    ASSERT_EQ(app->store().importItems().size(), 1u);
    EXPECT_EQ(app->store().importItems().front().state, ImportItem::State::pending);

    onStore("DROP TRIGGER temp.refuse");
    ASSERT_TRUE(
        settle([&] { return app->library().items().size() == 1 && hub.tabs().size() == 1; }));
    const auto rows = app->store().importItems();
    for (const ImportItem& row : rows) {
        EXPECT_EQ(row.state, ImportItem::State::imported);
        EXPECT_EQ(row.documentID, app->library().items().front().id);
    }
    EXPECT_EQ(app->store().summaries().size(), 1u);
    EXPECT_EQ(hub.tabs().front()->item().document.id, app->library().items().front().id);
    EXPECT_EQ(told(sentence), 1);
}

// Another program holds the library's write lock while a file is handed over: the notice says
// so, the file is kept here and queued once the lock is let go, then imported and opened.
// Files handed over or chosen meanwhile join it; retries say nothing more.
TEST_F(ImportRefused, FilesHandedOverWhileTheLibraryIsHeldAreQueuedWhenItIsFree) {
    wait(app->start());
    onStore("PRAGMA busy_timeout = 50");
    SQLiteDatabase holder(app->store().databasePath());
    holder.execute("BEGIN EXCLUSIVE");

    const QString first = write("first.md", "# First\n\nHanded over while the library was held.");
    const QString second = write("second.md", "# Second\n\nHanded over after it.");
    const QString chosen = write("chosen.md", "# Chosen\n\nChosen to import meanwhile.");
    wait(app->bulk().openHandedFiles({first}));
    const QString locked = QStringLiteral("Library database error 5: database is locked");
    EXPECT_EQ(noticesShown,
              std::vector<QString>{QStringLiteral("Couldn't import first.md: ") + locked});
    wait(app->bulk().openHandedFiles({second}));
    wait(app->bulk().queueImports({chosen}));
    pass(std::chrono::milliseconds(500));
    EXPECT_EQ(noticesShown.size(), 3u);
    EXPECT_TRUE(app->store().importItems().empty());

    holder.execute("ROLLBACK");
    ASSERT_TRUE(settle([&] {
        return app->library().items().size() == 3 && !app->bulk().running() && !hub.tabs().empty();
    }));
    EXPECT_EQ(tally(app->store().importItems()).imported, 3);
    EXPECT_EQ(noticesShown.size(), 3u);
}

} // namespace
} // namespace lumera::testing
