/*
 * Follows files through the import queue kept in the library database: queued, taken in hand, then
 * finished, stopped, failed or cleared. The usual order is enqueueImports, nextImport, beginImport
 * and finishImport, and an in_hand flag marks the item being read so that a relaunch can tell it
 * was interrupted. Most tests act through the store and check the items it lists; SQL is used for
 * the flag, for damaged rows and for forced failures. Two last tests cover counting items by state
 * and the names of the states.
 */
#include "Library/LibraryStore.h"
#include "Library/LibraryTestSupport.h"
#include "Platform/FileName.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;
using ItemState = ImportItem::State;

namespace {

class ImportQueueTest : public ::testing::Test {
protected:
    // The folder and clock come before the store because the store is built from them. Members are
    // destroyed in reverse order, so the store goes first, while its folder still exists.
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.path(), time.clock());

    QString file(const QString& name) const { return folder.filePath(name); }

    template <class F> auto sql(F&& body) {
        return store->withDatabase(
            [&](LibraryDatabase& database) { return body(database.connection()); });
    }
    std::int64_t count(std::string_view query, const std::vector<Value>& values = {}) {
        return sql([&](SQLiteDatabase& db) { return scalar(db, query, values); });
    }
    // ImportItem does not carry the flag, so it has to be read from the row itself.
    std::int64_t inHand(std::int64_t id) {
        return count("SELECT in_hand FROM import_items WHERE id = ?", {Value::integer(id)});
    }
    // Gives each listed item as \"name:state\", in queue order, so one comparison covers order,
    // state and which rows are listed.
    QStringList locations() {
        QStringList names;
        for (const ImportItem& item : store->importItems())
            names << item.name() + ":" + QString::fromUtf8(ImportItem::toString(item.state).data());
        return names;
    }
    // Finishes an item and returns the copy as it was written, so that a test can compare it with
    // what the queue reads back.
    ImportItem settled(ImportItem item, ItemState state, std::optional<QString> detail = {},
                       std::optional<QUuid> document = {}) {
        item.state = state;
        item.detail = std::move(detail);
        item.documentID = document;
        store->finishImport(item);
        return item;
    }
};

} // namespace

// A file's name is bytes: one that is not UTF-8 comes back from the queue with every byte.
TEST_F(ImportQueueTest, NamesThatAreNotUtf8KeepTheirBytes) {
    // The byte e9 followed by a dot is not valid UTF-8. Plain decoding would replace it and lose
    // the file's real name, so the path goes through FileName both ways.
    const QString odd = FileName::decoded(FileName::encoded(file("name-")) + "\xe9.md");
    EXPECT_EQ(store->enqueueImports({odd, file("plain.md")}, Date{5}), 2);
    EXPECT_EQ(store->enqueueImports({odd}, Date{6}), 0); // already waiting
    const std::vector<ImportItem> items = store->importItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].location, odd);
    // The name for display shows the replacement character, while the location above keeps the
    // byte needed to open the file.
    EXPECT_EQ(items[0].name(), QString::fromUtf8("name-\uFFFD.md"));
    EXPECT_EQ(items[1].location, file("plain.md"));
}

TEST_F(ImportQueueTest, QueuesInOrderStampedWithTheDate) {
    EXPECT_EQ(store->enqueueImports({}, Date{1}), 0);
    EXPECT_EQ(store->enqueueImports({file("a.md"), file("b.txt")}, Date{5}), 2);
    std::vector<ImportItem> items = store->importItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_LT(items[0].id, items[1].id);
    EXPECT_EQ(items[0], (ImportItem{items[0].id, file("a.md"), ItemState::pending, {}, {}, Date{5}}));
    EXPECT_EQ(items[1].name(), "b.txt");
    EXPECT_EQ(count("SELECT count(*) FROM import_items WHERE kind = 'file' AND in_hand = 0"), 2);
}

TEST_F(ImportQueueTest, SamePathTwiceInOneCallIsQueuedOnce) {
    const QString same = folder.path() + "/./sub/../a.md";
    // Paths are simplified before they are compared: dropping \"./\" and \"sub/..\" leaves the
    // same a.md, although sub does not exist.
    EXPECT_EQ(store->enqueueImports({file("a.md"), same}, Date{1}), 1);
    ASSERT_EQ(store->importItems().size(), 1u);
    EXPECT_EQ(store->importItems()[0].location, file("a.md"));
}

TEST_F(ImportQueueTest, WaitingPathIsSkippedAndKeepsItsRow) {
    store->enqueueImports({file("a.md"), file("b.md")}, Date{1});
    store->setImportsStopped(true);
    const std::vector<ImportItem> before = store->importItems();
    // Stopped items count as waiting too. Queuing them again neither sets them back to pending nor
    // gives them the new date.
    EXPECT_EQ(store->enqueueImports({file("a.md"), file("b.md")}, Date{9}), 0);
    EXPECT_EQ(store->importItems(), before);
    EXPECT_EQ(before[0].state, ItemState::stopped);
}

TEST_F(ImportQueueTest, SettledPathQueuedAgainGoesToTheEndWithoutItsPast) {
    store->enqueueImports({file("a.md"), file("b.md")}, Date{1});
    ImportItem first = *store->nextImport();
    settled(first, ItemState::failed, QString("No readable text"));
    // A settled path is no longer waiting, so it may be queued again. The old row gives way to a
    // new one with a higher id, which puts it behind b.md and drops the failure text and the old
    // date.
    EXPECT_EQ(store->enqueueImports({file("a.md")}, Date{7}), 1);
    std::vector<ImportItem> items = store->importItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name(), "b.md");
    EXPECT_EQ(items[1], (ImportItem{items[1].id, file("a.md"), ItemState::pending, {}, {}, Date{7}}));
    EXPECT_GT(items[1].id, first.id);
}

TEST_F(ImportQueueTest, NextIsTheOldestPendingAndStoppedItemsComeBackInOrder) {
    EXPECT_FALSE(store->nextImport());
    store->enqueueImports({file("a.md"), file("b.md"), file("c.md")}, Date{1});
    settled(*store->nextImport(), ItemState::imported, {}, QUuid::createUuid());
    // Stopping touches only items still pending: a.md stays imported, and so it is not brought
    // back when the queue starts again.
    store->setImportsStopped(true);
    EXPECT_FALSE(store->nextImport());
    EXPECT_EQ(locations(), QStringList({"a.md:imported", "b.md:stopped", "c.md:stopped"}));
    store->setImportsStopped(false);
    EXPECT_EQ(store->nextImport()->name(), "b.md");
    EXPECT_EQ(locations(), QStringList({"a.md:imported", "b.md:pending", "c.md:pending"}));
}

TEST_F(ImportQueueTest, FinishWritesStateDetailAndDocumentAndLeavesTheHand) {
    store->enqueueImports({file("a.md")}, Date{1});
    ImportItem item = *store->nextImport();
    store->beginImport(item.id);
    EXPECT_EQ(inHand(item.id), 1);
    // In hand, the item is still the next one: the run never holds two.
    EXPECT_EQ(store->nextImport(), item);
    const QUuid document = QUuid::createUuid();
    ImportItem done = settled(item, ItemState::duplicate, {}, document);
    EXPECT_EQ(store->importItems(), std::vector<ImportItem>{done});
    EXPECT_EQ(inHand(item.id), 0);
    // A row cleared meanwhile: nothing to finish, no error.
    store->clearImports();
    EXPECT_NO_THROW(settled(item, ItemState::failed, QString("Took too long")));
    EXPECT_TRUE(store->importItems().empty());
}

TEST_F(ImportQueueTest, ClearingHeldRowsKeepsTheQueueWhenAnyOtherJoinedThem) {
    store->enqueueImports({file("a.md"), file("b.md")}, Date{1});
    const auto items = store->importItems();
    const std::int64_t a = items[0].id, b = items[1].id;
    // The ids given must cover the whole queue; if any other row is present, nothing is cleared
    // and the rows that remain are returned. An empty set therefore clears nothing here, and the
    // order of the ids does not matter.
    EXPECT_EQ(store->clearImportsHolding({a}), items) << "b joined: nothing is cleared";
    EXPECT_EQ(store->clearImportsHolding({}), items);
    EXPECT_TRUE(store->clearImportsHolding({b, a}).empty());
    EXPECT_TRUE(store->importItems().empty());
}

TEST_F(ImportQueueTest, StoppingInHandKeepsTheHandUntilReleased) {
    store->enqueueImports({file("a.md")}, Date{1});
    const std::int64_t id = store->nextImport()->id;
    store->beginImport(id);
    store->setImportsStopped(true);
    EXPECT_EQ(store->importItems()[0].state, ItemState::stopped);
    // Stopping changes the state but not the flag, since the file is still being read. Releasing
    // then clears the flag and leaves the state as it was.
    EXPECT_EQ(inHand(id), 1);
    store->releaseImports();
    EXPECT_EQ(store->importItems()[0].state, ItemState::stopped);
    EXPECT_EQ(inHand(id), 0);
}

TEST_F(ImportQueueTest, ItemInHandAtRelaunchFailsWithTheGivenDetail) {
    store->enqueueImports({file("a.md"), file("b.md")}, Date{1});
    // With nothing in hand, the call changes no item.
    store->failImportsInHand("nothing");
    EXPECT_EQ(locations(), QStringList({"a.md:pending", "b.md:pending"}));
    store->beginImport(store->nextImport()->id);
    // The process ends without releasing the item; the next one starts on the same file.
    store.reset();
    store = LibraryStore::inDirectory(folder.path(), time.clock());
    store->failImportsInHand("The app stopped while reading this");
    std::vector<ImportItem> items = store->importItems();
    EXPECT_EQ(items[0].state, ItemState::failed);
    EXPECT_EQ(items[0].detail, "The app stopped while reading this");
    EXPECT_EQ(items[1].state, ItemState::pending);
    EXPECT_EQ(count("SELECT count(*) FROM import_items WHERE in_hand = 1"), 0);
    // The interrupted file has failed and is not offered again, so a file that stops the app
    // cannot do so at each launch.
    EXPECT_EQ(store->nextImport()->name(), "b.md");
}

TEST_F(ImportQueueTest, DocumentTextThatIsNoUuidReadsAsNoDocument) {
    store->enqueueImports({file("a.md")}, Date{1});
    sql([](SQLiteDatabase& db) {
        db.run("UPDATE import_items SET state = 'imported', document_id = 'not-a-uuid'");
    });
    std::vector<ImportItem> items = store->importItems();
    ASSERT_EQ(items.size(), 1u);
    // A document id that cannot be read costs only that field; the item is still listed with its
    // state.
    EXPECT_EQ(items[0].documentID, std::nullopt);
    EXPECT_EQ(items[0].state, ItemState::imported);
}

TEST_F(ImportQueueTest, RowsThatAreNoItemsAreLeftOutAndNeverStallTheQueue) {
    store->enqueueImports({file("a.md"), file("b.md"), file("c.md")}, Date{1});
    sql([](SQLiteDatabase& db) {
        // Locations are full paths, so the pattern matches on the last part.
        db.run("UPDATE import_items SET kind = 'folder' WHERE location LIKE '%/a.md'");
        db.run("UPDATE import_items SET state = 'lost' WHERE location LIKE '%/c.md'");
    });
    EXPECT_EQ(locations(), QStringList({"b.md:pending"}));
    // a.md is the oldest pending row but is not a file. nextImport marks it failed and moves on to
    // b.md, as the count below shows; otherwise the same row would come up first each time.
    EXPECT_EQ(store->nextImport()->name(), "b.md");
    EXPECT_EQ(count("SELECT count(*) FROM import_items WHERE kind = 'folder' AND state = 'failed'"),
              1);
}

TEST_F(ImportQueueTest, NullColumnsReadAsEmptyTextNoneAndTheReferenceDate) {
    // A literal row goes straight to importItem, with no table involved. The columns are read by
    // position: id, kind, location, state, then the three that are NULL here. Without a kind, as
    // in the second row, there is no item at all.
    auto item = sql([](SQLiteDatabase& db) {
        return db.first<ImportItem>("SELECT 4, 'file', NULL, 'failed', NULL, NULL, NULL", {},
                                    LibraryDatabase::importItem);
    });
    EXPECT_EQ(item, (ImportItem{4, QString(), ItemState::failed, {}, {}, Date{0}}));
    auto noKind = sql([](SQLiteDatabase& db) {
        return db.first<ImportItem>("SELECT 4, NULL, '/a', 'failed', NULL, NULL, 1", {},
                                    LibraryDatabase::importItem);
    });
    EXPECT_EQ(noKind, std::nullopt);
}

TEST_F(ImportQueueTest, FailedWriteQueuesNothingAndIsThrown) {
    store->enqueueImports({file("a.md")}, Date{1});
    sql([](SQLiteDatabase& db) {
        // The trigger lets b.md in and refuses bad.md after it, so the list below shows whether
        // the first insert was undone along with the second.
        db.execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.import_items "
                   "WHEN NEW.location LIKE '%/bad.md' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    });
    try {
        store->enqueueImports({file("b.md"), file("bad.md")}, Date{2});
        ADD_FAILURE() << "no error";
    } catch (const LibraryStoreError& error) {
        EXPECT_TRUE(std::holds_alternative<LibraryStoreError::Sqlite>(error.which()));
    }
    EXPECT_EQ(locations(), QStringList({"a.md:pending"}));
    // The connection is left usable.
    EXPECT_EQ(store->enqueueImports({file("b.md")}, Date{3}), 1);
}

TEST(ImportTallyTest, CountsEachItemUnderItsState) {
    auto item = [](ItemState state) { return ImportItem{0, "/a", state, {}, {}, Date{}}; };
    EXPECT_EQ(tally({}), ImportTally{});
    const ImportTally counts =
        tally({item(ItemState::pending), item(ItemState::pending), item(ItemState::stopped),
               item(ItemState::imported), item(ItemState::duplicate), item(ItemState::failed)});
    // Two pending items against one of each other state place the 2 in the fourth field. Pending
    // and stopped make up the 3 left, and imported, duplicate and failed the 3 done.
    EXPECT_EQ(counts, (ImportTally{1, 1, 1, 2, 1}));
    EXPECT_EQ(counts.left(), 3);
    EXPECT_EQ(counts.done(), 3);
    EXPECT_EQ(counts.total(), 6);
}

TEST(ImportItemTest, StateNamesReadBackAndUnknownNamesGiveNone) {
    for (ItemState state :
         {ItemState::pending, ItemState::stopped, ItemState::imported, ItemState::duplicate, ItemState::failed})
        EXPECT_EQ(ImportItem::stateFromString(ImportItem::toString(state)), state);
    // Names match by exact case, and empty text is no state.
    EXPECT_EQ(ImportItem::stateFromString("Pending"), std::nullopt);
    EXPECT_EQ(ImportItem::stateFromString(""), std::nullopt);
}
