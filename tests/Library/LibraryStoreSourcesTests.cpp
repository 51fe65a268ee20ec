/*
 * Checks the function that sourceLookup() hands out, which answers a document id with the source
 * saved for it. The fixture saves documents through a real store in a temporary folder. Each test
 * takes a lookup and compares its answers with what the library holds, including after documents
 * have come, gone or been damaged.
 */
#include "Library/LibraryStore.h"
#include "StoredDocumentSupport.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::testing;

namespace {

class SourceLookupTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.path(), time.clock());

    Document stored(const QString& app) {
        Document made = document("Notes", {paragraph("p1", "Words to keep.")});
        made.source.app = app;
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        return made;
    }
};

TEST_F(SourceLookupTest, AnswersEachIdOnceForTheLifeOfTheFunction) {
    const Document notes = stored("Mail");
    auto lookup = store->sourceLookup();
    EXPECT_EQ(lookup(notes.id), notes.source);
    // Asked before a document has this id, so it is the miss that gets remembered; a document
    // saved below then takes the id.
    const QUuid later = QUuid::createUuid();
    EXPECT_EQ(lookup(later), std::nullopt);

    // What the store holds now is not asked again: both answers were remembered.
    store->deleteDocument(notes.id);
    Document added = document("Later", {paragraph("p1", "Other words.")});
    added.id = later;
    store->save(LibraryEntry{added, 0, std::nullopt, std::nullopt});
    EXPECT_EQ(lookup(notes.id), notes.source);
    EXPECT_EQ(lookup(later), std::nullopt);

    // A new function starts with an empty table.
    auto fresh = store->sourceLookup();
    EXPECT_EQ(fresh(notes.id), std::nullopt);
    EXPECT_EQ(fresh(later), added.source);
}

TEST_F(SourceLookupTest, AnUnreadableDocumentAnswersNone) {
    const Document notes = stored("Mail");
    store->withDatabase([](LibraryDatabase& database) {
        // Without a WHERE clause this replaces every stored body with one zero byte. The documents
        // table is untouched, so the id is still known while its content cannot be read.
        database.connection().run("UPDATE document_bodies SET data = X'00', encoding = 0");
    });
    // A fresh store: nothing of the document is cached by the connection.
    store = LibraryStore::inDirectory(folder.path(), time.clock());
    auto lookup = store->sourceLookup();
    EXPECT_EQ(lookup(notes.id), std::nullopt);
}

} // namespace
