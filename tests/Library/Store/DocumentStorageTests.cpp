/*
 * Tests how whole documents are stored, found, listed and removed, at the level of database rows.
 * A save writes a document's row, its body as JSON or LZFSE, its passages and full-text indexes,
 * and its reading and project records; most tests save through the library and then read or damage
 * the tables by SQL. A cached record and a revision number decide how much a later save writes, so
 * several tests count writes, reopen the store or change a row behind its back. The last tests
 * follow deleted text out of the indexes through merges that run in steps.
 */
#include "Library/Compression/Lzfse.h"
#include "Library/Search/LibrarySearch.h"
#include "Library/Search/TitleSearch.h"
#include "Library/Store/FullTextMerges.h"
#include "Library/StoredDocumentSupport.h"

#include <random>
#include <sqlite3.h>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

// A document whose JSON is exactly `size` bytes, its title made of repeated or random letters.
Document documentOfJsonSize(qsizetype size, bool compressible) {
    Document made = document("", {paragraph("b1", "Some words to read.")});
    // The JSON size with an empty title. Letters added to the title take one byte each, so size -
    // base of them reach the wanted size exactly.
    const qsizetype base = qsizetype(made.toJson().size());
    // A fixed seed gives the same letters on every run, so whether the title compresses does not
    // vary between runs.
    std::mt19937 random(7);
    QString title;
    for (qsizetype i = base; i < size; ++i)
        title += compressible ? QChar(char16_t('a' + i % 3)) : QChar(char16_t('!' + random() % 90));
    // A quotation mark or backslash would be escaped in JSON and take two bytes, which would push
    // the document past the wanted size.
    title.replace('"', 'q').replace('\\', 'r');
    made.title = title;
    return made;
}

class DocumentStorage : public StoredDocumentsTest {
protected:
    std::int64_t revision(const Document& document) {
        return count("SELECT revision FROM documents WHERE id = ?", {Value::uuid(document.id)});
    }
    void addSectionRecord(const Document& document) {
        sql().run("INSERT INTO read_sections (document_key, first_token, end_token, opened_at) "
                  "VALUES (?, 0, 3, 5)",
                  {Value::integer(key(document))});
    }
    std::int64_t sectionRecords(const Document& document) {
        return count("SELECT count(*) FROM read_sections WHERE document_key = ?",
                     {Value::integer(key(document))});
    }
    bool shadowHolds(const char* table, const char* word) {
        // Searches the raw blocks of the FTS5 shadow table, because a deleted word can stay in
        // them after queries have stopped finding it. FTS5 leaves out the beginning a term shares
        // with the term before it, so a word looked for here must begin unlike its neighbours.
        return count((std::string("SELECT count(*) FROM ") + table + " WHERE instr(block, ?) > 0")
                         .c_str(),
                     {Value::blob(QByteArray(word))}) > 0;
    }
    bool indexesHold(const char* word) {
        return shadowHolds("documents_fts_data", word) || shadowHolds("passages_fts_data", word);
    }
    // Full-text indexes of tiny pages and many segments, one document among them holding
    // "xqwvjuk": dropping it takes many merge steps.
    Document manySegments() {
        // 32 bytes is the smallest page FTS5 accepts. With it even these short documents spread
        // over many pages, so a merge limited to a few pages per call cannot finish at once.
        sql().execute("INSERT INTO documents_fts (documents_fts, rank) VALUES ('pgsz', 32);"
                      "INSERT INTO passages_fts (passages_fts, rank) VALUES ('pgsz', 32);");
        Document gone;
        // 30 documents of 10 paragraphs are saved one by one, so that index segments pile up.
        // Document 5 alone holds the word to be dropped, while stone0 to stone9 occur in all 30,
        // which gives later tests exact counts of what must remain.
        for (int number = 0; number < 30; ++number) {
            std::vector<Block> blocks;
            for (int index = 0; index < 10; ++index)
                blocks.push_back(paragraph(QString("b%1").arg(index),
                                           QString("river%1 stone%2 delta%3 reed%4 marsh silt")
                                               .arg(number)
                                               .arg(index)
                                               .arg(number * index)
                                               .arg(number + 31 * index)));
            if (number == 5) blocks.push_back(paragraph("gone", "xqwvjuk plain"));
            const Document made = document(QString("Notes %1").arg(number), blocks);
            save(made);
            if (number == 5) gone = made;
        }
        return gone;
    }
    QByteArray storedData(const Document& document) {
        return sql()
            .first<QByteArray>(
                "SELECT data FROM document_bodies WHERE document_key = ?",
                {Value::integer(key(document))},
                [](const SQLiteDatabase::Row& row) { return std::optional(row.data(0)); })
            .value();
    }
    void setBody(const Document& document, std::int64_t encoding, const Value& data) {
        // Changes the body row behind the library's back: the document's row keeps its revision
        // and its blocks hash.
        sql().run("UPDATE document_bodies SET encoding = ?, data = ? WHERE document_key = ?",
                  {Value::integer(encoding), data, Value::integer(key(document))});
    }
};

TEST_F(DocumentStorage, BodiesFromThresholdUpAreCompressedOnlyWhenThatIsSmaller) {
    struct Case {
        qsizetype size;
        bool compressible;
        DocumentBody::Encoding expected;
    };
    // 1024 bytes is the largest size stored plain without trying, and 1025 the smallest that is
    // compressed. The same 1025 bytes in random letters stay plain JSON, because compressing them
    // saves nothing.
    const Case cases[] = {
        {1024, true, DocumentBody::Encoding::json},
        {1025, true, DocumentBody::Encoding::lzfseJSON},
        {6000, true, DocumentBody::Encoding::lzfseJSON},
        {1025, false, DocumentBody::Encoding::json},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const Document made = documentOfJsonSize(c.size, c.compressible);
        // Checks the helper itself, since one byte more or less would put a case on the other side
        // of the threshold.
        ASSERT_EQ(qsizetype(made.toJson().size()), c.size);
        const LibraryEntry entry = save(made);
        EXPECT_EQ(count("SELECT encoding FROM document_bodies WHERE document_key = ?",
                        {Value::integer(key(made))}),
                  std::int64_t(c.expected));
        const QByteArray stored = storedData(made);
        const QByteArray json = QByteArray::fromStdString(made.toJson());
        if (c.expected == DocumentBody::Encoding::json)
            EXPECT_EQ(stored, json);
        else
            EXPECT_EQ(Lzfse::decompress(stored, json.size()), json);
        // A new connection has nothing cached, so the entry must come from the stored bytes.
        reopen();
        EXPECT_EQ(library->entry(made.id), entry);
    }
}

// The index keeps nothing of a long book's text once it is saved: the text, about a megabyte
// here, is not held by the connection until the next document comes.
TEST_F(DocumentStorage, ALongBooksSearchTextIsNotHeldOnceItIsSaved) {
    // A first save takes the memory that a connection needs once, such as prepared statements, so
    // the difference measured below is down to the book.
    save(document("Warm", {paragraph("b1", "a short page first")}));
    const sqlite3_int64 before = sqlite3_memory_used();
    std::vector<Block> blocks;
    // A paragraph is about 225 bytes, a word such as "tide1234 " and 12 times 18 bytes, so 4000 of
    // them make some 900,000 bytes, more than three times the 256 KiB allowed below.
    for (int index = 0; index < 4000; ++index)
        blocks.push_back(paragraph(QString("b%1").arg(index),
                                   QString("tide%1 ").arg(index) + QString("marsh water rises ").repeated(12)));
    const Document book = document("Book", blocks);
    save(book);
    EXPECT_LT(sqlite3_memory_used() - before, 256 * 1024);
    EXPECT_EQ(library->search("tide3999", std::nullopt), std::vector<QUuid>{book.id});
    EXPECT_EQ(count("SELECT count(*) FROM documents_fts"), 2);
}

// Nor are the words of its last passages held while its body is encoded and written: the index
// would keep them, most of a megabyte here, until the commit. The page cache holds up to a
// quarter of a megabyte meanwhile.
TEST_F(DocumentStorage, ALongBooksPassagesAreWrittenOutBeforeItsBodyIsMade) {
    save(document("Warm", {paragraph("b1", "a short page first")}));
    std::vector<Block> blocks;
    for (int index = 0; index < 4000; ++index)
        blocks.push_back(paragraph(QString("b%1").arg(index),
                                   QString("tide%1 ").arg(index) + QString("marsh water rises ").repeated(12)));
    const Document book = document("Book", blocks);
    const sqlite3_int64 before = sqlite3_memory_used();
    // Starts below zero so that the check after the save fails if the callback was never run.
    sqlite3_int64 held = -1;
    library->save(LibraryEntry{book, 0, std::nullopt, std::nullopt}, std::nullopt, std::nullopt,
                  [&] { held = sqlite3_memory_used() - before; });
    EXPECT_GE(held, 0);
    // 640 KiB leaves room for the page cache but not for the passages' words on top of it.
    EXPECT_LT(held, 640 * 1024);
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'tide3999'"), 1);
    // One passage for each of the 4000 paragraphs and one for the short page saved first.
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts"), 4001);
}

TEST_F(DocumentStorage, NewDocumentIsStoredWholeAndFiled) {
    Document article = document(
        "Harbour lights", {heading("b1", "Evening"), paragraph("b2", "Boats come home slowly.")},
        Date{5000});
    save(article);
    EXPECT_EQ(revision(article), 1);
    // The import date is the document's creation date, 5000, not the time of the save.
    EXPECT_EQ(count("SELECT imported_at FROM read_documents WHERE document_key = ?",
                    {Value::integer(key(article))}),
              5000);
    EXPECT_EQ(count("SELECT count(*) FROM document_bodies"), 1);
    // The heading and the paragraph under it make one passage together, so two blocks give one
    // row.
    EXPECT_EQ(count("SELECT count(*) FROM passages"), 1);
    // A save that names no project files the document under "Reading".
    EXPECT_EQ(library->search("harbour"), std::vector<QUuid>{article.id});
    EXPECT_EQ(texts(sql(), "SELECT name FROM projects JOIN project_documents ON "
                           "project_documents.project_key = projects.key"),
              QStringList{"Reading"});

    // A research page gets no reading record; a named project files the document there.
    const QUuid project = QUuid::createUuid();
    sql().run("INSERT INTO projects (id, name, dot, created_at) VALUES (?, 'Essays', 1, 1)",
              {Value::uuid(project)});
    Document page = document("Answer", {paragraph("b1", "Text.")});
    page.source.kind = Source::Kind::research;
    save(page, 0, project);
    EXPECT_EQ(count("SELECT count(*) FROM read_documents WHERE document_key = ?",
                    {Value::integer(key(page))}),
              0);
    auto projectOf = [&](const Document& d) {
        return texts(sql(),
                     "SELECT name FROM projects JOIN project_documents ON "
                     "project_documents.project_key = projects.key WHERE document_key = ?",
                     {Value::integer(key(d))});
    };
    EXPECT_EQ(projectOf(page), QStringList{"Essays"});
    // Saving again into another project keeps the placement it has.
    save(article, 0, project);
    // A project named in a save counts only for a document that has no place yet, so saving cannot
    // move a document the reader has filed elsewhere.
    EXPECT_EQ(projectOf(article), QStringList{"Reading"});
}

TEST_F(DocumentStorage, PlaceOnlySaveIsOneUpdateThatLeavesTheBodyAlone) {
    Document made = document(
        "Pace", {paragraph("b1", "one two three four five"), paragraph("b2", "six seven")});
    save(made);
    const QStringList passages = passageIds(made);
    // Counting begins after the first save, so the writes seen below belong to the later ones.
    watchWrites();

    std::int64_t before = totalChanges();
    save(made, 6);
    // The counter also includes rows changed by triggers, so a difference of 1 means that no
    // index, body or project row was touched.
    EXPECT_EQ(totalChanges() - before, 1); // the documents row alone
    EXPECT_EQ(revision(made), 2);
    EXPECT_EQ(count("SELECT words_read FROM documents WHERE key = ?", {Value::integer(key(made))}),
              6);

    // The same after a read, and with only the finished date changing.
    ASSERT_TRUE(library->entry(made.id));
    before = totalChanges();
    // The entry says 6 words, but a finished document counts as read to its end, so the row must
    // hold all 5 + 2 = 7.
    library->save(LibraryEntry{made, 6, Date{10}, Date{11}}, std::nullopt);
    EXPECT_EQ(totalChanges() - before, 1);
    EXPECT_EQ(revision(made), 3);
    EXPECT_EQ(count("SELECT words_read FROM documents WHERE key = ?", {Value::integer(key(made))}),
              7);
    EXPECT_EQ(writes("body"), 0);
    EXPECT_EQ(passageIds(made), passages);

    // After a restart nothing is cached: the body is written again, but an indexed document
    // with the same blocks and title keeps its passages and section records.
    addSectionRecord(made);
    reopen();
    watchWrites();
    save(made, 6);
    // With no cached record the store cannot tell that the body is unchanged, so it writes it once
    // more. The passages can be checked against the row and are spared.
    EXPECT_EQ(writes("body"), 1);
    EXPECT_EQ(writes("passage"), 0);
    EXPECT_EQ(revision(made), 4);
    EXPECT_EQ(passageIds(made), passages);
    EXPECT_EQ(sectionRecords(made), 1);
}

// An import counts a new book's words beside its hash: its save writes the counts it is handed
// as the document's own, and later saves read words read from them, where counting every
// block again took a long book's save as long as the count itself.
TEST_F(DocumentStorage, ASaveHandedItsDocumentsCountsWritesThoseAndKeepsThem) {
    // This document has 5 + 2 = 7 words and the one below 2 + 1 + 6 = 9, so a 9 in the row can
    // only come from the counts handed in.
    const Document made = document(
        "Pace", {paragraph("b1", "one two three four five"), paragraph("b2", "six seven")});
    // Counts standing for the document's own that no counting of its blocks would give.
    const Document longer = document("Longer", {paragraph("b1", "one two"), paragraph("b2", "three"),
                                                paragraph("b3", "four five six seven eight nine")});
    library->save(LibraryEntry{made, 0, std::nullopt, std::nullopt}, std::nullopt, std::nullopt, {},
                  BlockCounts(longer));
    const Value row = Value::integer(key(made));
    EXPECT_EQ(count("SELECT word_count FROM documents WHERE key = ?", {row}), 9);
    EXPECT_EQ(count("SELECT token_count FROM documents WHERE key = ?", {row}), 9);
    // Finished, every word of the kept counts is read.
    library->save(LibraryEntry{made, 7, Date{10}, Date{11}}, std::nullopt);
    // The entry gives 7 words read, and the finished document still gets 9. The later save was
    // handed no counts, so it used those kept from the first one.
    EXPECT_EQ(count("SELECT words_read FROM documents WHERE key = ?", {row}), 9);
}

TEST_F(DocumentStorage, RowChangedElsewhereIsNeverTakenForTheCachedState) {
    Document made = document("Shared", {paragraph("b1", "Written here.")});
    save(made);
    // Another connection rewrites the document; its save raises the revision.
    {
        // A second connection to the same file. The block around it closes it before the first
        // connection saves again.
        LibraryDatabase other(path(), time.clock());
        Document changed = made;
        changed.blocks.edit()[0].runs[0].text = "Written elsewhere.";
        other.save({changed, 0, std::nullopt, std::nullopt}, std::nullopt);
    }
    watchWrites();
    // To the first connection only the place has changed, because its cached body is still its
    // own. The row's revision is now 2 and no longer matches, so the body must be written too;
    // otherwise the other connection's text would stay under this save.
    save(made, 1);
    EXPECT_EQ(writes("body"), 1);
    EXPECT_EQ(revision(made), 3);
    EXPECT_EQ(library->entry(made.id)->document, made);
}

TEST_F(DocumentStorage, ChangedBlocksClearSectionRecordsAndAnyChangeOfTitleReindexes) {
    struct Case {
        const char* name;
        std::function<void(Document&)> change;
        bool keepsSections;
        bool keepsPassages;
    };
    // Section records depend on the blocks alone, while passages also carry the title as their
    // context. So a new title indexes the passages again but keeps the sections, and a new
    // creation date touches neither, though it is part of the body and rewrites that.
    const Case cases[] = {
        {"block text", [](Document& d) { d.blocks.edit()[0].runs[0].text = "Changed words."; },
         false, false},
        {"title", [](Document& d) { d.title = "Renamed"; }, true, false},
        {"creation date", [](Document& d) { d.createdAt = Date{1}; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document made = document(
            "Walks", {paragraph("b1", "Hills at dawn."), paragraph("b2", "Rivers at dusk.")});
        save(made);
        addSectionRecord(made);
        watchWrites();
        c.change(made);
        save(made);
        EXPECT_EQ(sectionRecords(made), c.keepsSections ? 1 : 0);
        EXPECT_EQ(writes("passage"), c.keepsPassages ? 0 : 2);
        EXPECT_EQ(writes("body"), 1);
        // Earlier cases leave their documents in the table, so the highest rowid picks out the
        // passage written last.
        EXPECT_EQ(texts(sql(), "SELECT context FROM passages_fts ORDER BY rowid DESC LIMIT 1"),
                  QStringList{made.title});
        EXPECT_EQ(passageIds(made).size(), 2);
        EXPECT_EQ(revision(made), 2);
        EXPECT_EQ(library->entry(made.id)->document, made);
    }
}

TEST_F(DocumentStorage, FailedSaveLeavesNothingAndForgetsTheCachedState) {
    Document made = document("Kept", {paragraph("b1", "First version.")});
    save(made);
    // A failing device: the passage index refuses every write.
    sql().execute("CREATE TEMP TRIGGER full BEFORE INSERT ON main.passages "
                  "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    Document changed = made;
    // The text has to change, since unchanged blocks would not write to the passage index and the
    // trigger would not fire.
    changed.blocks.edit()[0].runs[0].text = "Second version.";
    EXPECT_THROW(save(changed), LibraryStoreError);
    Document fresh = document("New", {paragraph("b1", "Never stored.")});
    EXPECT_THROW(save(fresh), LibraryStoreError);
    // No transaction is left open, and the one document row is the version saved before the
    // failures.
    EXPECT_TRUE(sql().isAutocommit());
    EXPECT_EQ(count("SELECT count(*) FROM documents"), 1);

    // With the cache dropped, a place-only save after the failure still writes the body.
    sql().execute("DROP TRIGGER temp.full");
    const std::int64_t before = totalChanges();
    save(made, 1);
    // Saving the same document at another place would be a single change if the cached record were
    // still in use. More than one shows that the failed save dropped it and that the body was
    // written again.
    EXPECT_GT(totalChanges() - before, 1);
    EXPECT_FALSE(library->entry(fresh.id));
    EXPECT_EQ(library->entry(made.id)->document, made);
    // The changed text was rolled back from the search index as well as from the body.
    EXPECT_EQ(library->search("second"), std::vector<QUuid>{});
}

// Long enough that its search text is made on a thread of its own while its row is written.
Document longDocument(const QString& title, int paragraphs = 300) {
    // 300 paragraphs of 100 words make 30,000 words. Since the words come from a small set of 37,
    // the body also compresses well.
    std::vector<Block> blocks;
    for (int index = 0; index < paragraphs; ++index)
        blocks.push_back(paragraph(QString("b%1").arg(index),
                                   QString("word%1 ").arg(index % 37).repeated(100).trimmed()));
    return document(title, blocks);
}

TEST_F(DocumentStorage, LongDocumentsAreStoredWholeAndFailTogether) {
    Document made = longDocument("Long read");
    // Fails at once if the fixture gets too short to be handled as a long document, since the
    // checks below would then pass without testing that case.
    ASSERT_GE(made.wordCount(), 20000);
    save(made);
    EXPECT_EQ(count("SELECT encoding FROM document_bodies WHERE document_key = ?",
                    {Value::integer(key(made))}),
              std::int64_t(DocumentBody::Encoding::lzfseJSON));
    EXPECT_EQ(count("SELECT word_count FROM documents WHERE key = ?", {Value::integer(key(made))}),
              made.wordCount());

    // Changed while its record is cached: the JSON made for the digest is the one stored.
    made.blocks.edit()[7].runs[0].text = "A changed paragraph.";
    save(made, 40);
    reopen();
    EXPECT_EQ(library->entry(made.id)->document, made);
    EXPECT_EQ(library->search("changed"), std::vector<QUuid>{made.id});

    // A failing device while the body is still being encoded leaves nothing of either save.
    sql().execute("CREATE TEMP TRIGGER full BEFORE INSERT ON main.passages "
                  "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    const Document fresh = longDocument("Never stored");
    EXPECT_THROW(save(fresh), LibraryStoreError);
    // A document already stored goes through the same failure as a new one. It must keep its
    // earlier version, where the new one must leave no entry at all.
    Document again = made;
    again.blocks.edit()[8].runs[0].text = "Another change.";
    EXPECT_THROW(save(again), LibraryStoreError);
    EXPECT_TRUE(sql().isAutocommit());
    EXPECT_FALSE(library->entry(fresh.id));
    EXPECT_EQ(library->entry(made.id)->document, made);
}

// Bytes the connection's page cache holds.
std::int64_t storageCacheBytes(SQLiteDatabase& database) {
    int current = 0, highest = 0;
    // The zero at the end leaves the counters as they are, so asking does not disturb later
    // readings.
    sqlite3_db_status(database.handle(), SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0);
    return current;
}

TEST_F(DocumentStorage, WrittenPagesNeitherFillTheCacheNorStayInIt) {
    // Words that all differ, so that the index and the body take many pages.
    std::vector<Block> blocks;
    // 10007 is prime, so the 100 values of word * 7919 % 10007 differ within a paragraph, and the
    // paragraph number in front keeps paragraphs apart. That makes 150,000 different words, among
    // them w7x0, which is looked up below.
    for (int index = 0; index < 1500; ++index) {
        QStringList words;
        for (int word = 0; word < 100; ++word)
            words << QString("w%1x%2").arg(index).arg(word * 7919 % 10007);
        blocks.push_back(paragraph(QString("b%1").arg(index), words.join(' ')));
    }
    Document made = document("Many words", blocks);
    // The most that page caches held meanwhile (this program sets SQLite no page buffer, so
    // every cached page is counted here).
    sqlite3_int64 cached = 0, mostCached = 0;
    // The 1 resets the high-water mark to the present use, so what is read after the save is the
    // peak since this call and not that of an earlier test.
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &cached, &mostCached, 1);
    save(made);
    sqlite3_status64(SQLITE_STATUS_PAGECACHE_OVERFLOW, &cached, &mostCached, 0);
    const std::int64_t written =
        count("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size");
    // The limits below are fractions of the file's size. At 6 MB they come to 3 MB during the save
    // and 300 kB after it; a much smaller file would make them meaningless.
    ASSERT_GT(written, 6'000'000);
    EXPECT_LT(mostCached, written / 2);
    EXPECT_LT(storageCacheBytes(sql()), written / 20);
    // What a search then reads comes back into the cache, and the document reads back whole.
    EXPECT_EQ(library->search("w7x0"), std::vector<QUuid>{made.id});
    EXPECT_GT(storageCacheBytes(sql()), 0);
    EXPECT_EQ(library->entry(made.id)->document, made);
}

TEST_F(DocumentStorage, UnreadableBodyFailsTheEntryButKeepsItsSummary) {
    Document other = document("Other", {paragraph("b1", "Another text.")});
    const QByteArray otherJson = QByteArray::fromStdString(other.toJson());
    // The run of 4000 equal bytes makes sure there is something to compress. One byte in the
    // middle is then changed and three are cut from the end, so the stream is both wrong and too
    // short.
    QByteArray damaged = *Lzfse::compress(QByteArray(4000, 'x') + otherJson);
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
    damaged.chop(3);
    struct Case {
        const char* name;
        std::int64_t encoding;
        Value data;
    };
    // The second case is a perfectly readable document, but not the one its row describes:
    // decoding alone is not enough, and the content has to match the row as well.
    const Case cases[] = {
        {"unknown encoding", 2, Value::blob(otherJson)},
        {"another document's JSON", 0, Value::blob(otherJson)},
        {"empty data", 0, Value::blob(QByteArray())},
        {"not JSON", 0, Value::blob("{\"id\": tru")},
        {"damaged stream", 1, Value::blob(damaged)},
        {"plain JSON read as a stream", 1, Value::blob(otherJson)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document made = document(c.name, {paragraph("b1", c.name)});
        save(made);
        setBody(made, c.encoding, c.data);
        try {
            library->entry(made.id);
            // Reached only when the entry was read without an error.
            ADD_FAILURE() << "read an unreadable body";
        } catch (const LibraryStoreError& error) {
            EXPECT_EQ(error, LibraryStoreError::unreadableDocument(made.id));
            EXPECT_STREQ(error.what(), "The document could not be read");
        }
        // Looking the document up by its blocks hash fails in the same way, while the summary
        // needs just the document's row and still works.
        EXPECT_THROW(library->entry(made.blocksHash()), LibraryStoreError);
        EXPECT_TRUE(library->summary(made.id));
        // Saving it again writes a readable body.
        save(made);
        // The damaged body was written behind the library's back, so this also shows that the save
        // after a failed read does not skip the body as unchanged.
        EXPECT_EQ(library->entry(made.id)->document, made);
    }
    // No body row at all.
    save(other);
    sql().run("DELETE FROM document_bodies WHERE document_key = ?", {Value::integer(key(other))});
    EXPECT_THROW(library->entry(other.id), LibraryStoreError);
    // One document per case and the one without a body row: a lost or damaged body takes nothing
    // out of the list.
    EXPECT_EQ(library->summaries().size(), std::size(cases) + 1);
}

// Some bit flips in a compressed body still decode, to changed text: the row's blocks hash
// tells them apart, so a flip reads back with its blocks unchanged or not at all. The hash
// covers the blocks only: a flip in a date's digits may still read back.
TEST_F(DocumentStorage, BodyWhoseBlocksNoLongerMatchTheirHashIsUnreadable) {
    QString text;
    // The numbers vary from sentence to sentence, so the text compresses without being a plain
    // repetition.
    for (int i = 0; i < 120; ++i)
        text += QString("Sentence %1 of a long paragraph about rivers. ").arg(i * 7919 % 1000);
    const Document made = document("Rivers", {paragraph("b1", text)});
    save(made);
    const QByteArray stored = storedData(made);
    int changedText = 0;
    // Steps of 5 share no factor with 8, so over the stream every bit position within a byte is
    // tried, with a fifth of the work of flipping all bits.
    for (qsizetype bit = 0; bit < stored.size() * 8; bit += 5) {
        QByteArray flipped = stored;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        // Counts the flips that decode to a different document, for the check at the end. Many
        // flips do not decompress or do not parse, and would be refused without any hash.
        if (const auto json = Lzfse::decompress(flipped, DocumentBody::maxJsonBytes)) {
            try {
                if (!(Document::fromJson(json->toStdString()) == made)) ++changedText;
            } catch (const JsonDecodeError&) {
            }
        }
        setBody(made, 1, Value::blob(flipped));
        try {
            // Either outcome is accepted for a single flip: the blocks read back as they were, or
            // the document is reported as unreadable. Changed blocks are the one result ruled out.
            EXPECT_EQ(library->entry(made.id)->document.blocks, made.blocks) << "bit " << bit;
        } catch (const LibraryStoreError& error) {
            EXPECT_EQ(error, LibraryStoreError::unreadableDocument(made.id));
        }
    }
    EXPECT_GT(changedText, 0) << "no flip decoded to changed text: the fixture shows nothing";
}

TEST_F(DocumentStorage, BlocksHashFindsTheMostRecentlyUsedDocument) {
    const std::vector<Block> blocks = {paragraph("b1", "Same blocks.")};
    EXPECT_FALSE(library->entry(QString("abc")));
    EXPECT_FALSE(library->documentID("abc"));

    Document openedYesterday = document("A", blocks, Date{1000});
    Document createdToday = document("B", blocks, Date{2000});
    // The last use is the opening date, 1500, which is earlier than the creation of the other
    // document at 2000, so the hash must lead to that one.
    library->save({openedYesterday, 0, Date{1500}, std::nullopt}, std::nullopt);
    save(createdToday);
    const QString hash = createdToday.blocksHash();
    EXPECT_EQ(library->documentID(hash), createdToday.id);
    EXPECT_EQ(library->entry(hash)->document, createdToday);

    // Equal times go to the smaller id text.
    library->save({openedYesterday, 0, Date{2000}, std::nullopt}, std::nullopt);
    // QUuid writes lower-case text, but digits come before letters in either case, so among ids
    // written alike this gives the same order as upper-case text.
    const QUuid smaller = std::min(openedYesterday.id, createdToday.id,
                                   [](auto& a, auto& b) { return a.toString() < b.toString(); });
    EXPECT_EQ(library->documentID(hash), smaller);
    EXPECT_EQ(library->entry(hash)->document.id, smaller);
    // An id that is not a UUID finds nothing.
    sql().run("UPDATE documents SET id = '0-not-an-id' WHERE id = ?", {Value::uuid(smaller)});
    EXPECT_FALSE(library->documentID(hash));
    EXPECT_FALSE(library->entry(hash));
}

TEST_F(DocumentStorage, SummariesListMostRecentFirstFromTheRowsAlone) {
    // The dates give the order Opened, Recent, Old: opening at 400 outranks creation at 300 and
    // 100, although Opened was created first of the three.
    Document old = document("Old", {paragraph("b1", "a b c")}, Date{100});
    Document opened = document("Opened", {paragraph("b1", "d e")}, Date{50});
    Document recent = document("Recent", {paragraph("b1", "f")}, Date{300});
    opened.source = Source{Source::Kind::web, "Browser", QUrl("https://example.org/a"), true, {}};
    save(old);
    library->save({opened, 1, Date{400}, std::nullopt}, std::nullopt);
    save(recent);
    // A source kind that the program does not know is listed as a paste, so one odd row does not
    // spoil the whole list.
    sql().run("UPDATE documents SET source_kind = 'scanner' WHERE id = ?", {Value::uuid(old.id)});

    std::vector<LibrarySummary> listed = library->summaries();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, opened.id);
    EXPECT_EQ(listed[1].id, recent.id);
    EXPECT_EQ(listed[2].id, old.id);
    LibrarySummary expected = LibraryEntry{opened, 1, Date{400}, std::nullopt}.summary();
    // The import date comes from the reading record that the save made, which took it from the
    // creation date. The entry itself does not carry it.
    expected.read.importedAt = Date{50};
    EXPECT_EQ(listed[0], expected);
    EXPECT_EQ(listed[2].source.kind, Source::Kind::paste);
    EXPECT_EQ(listed[1].source.partial, std::nullopt);
    EXPECT_EQ(library->summary(opened.id), expected);
    EXPECT_FALSE(library->summary(QUuid::createUuid()));

    // Margin-thread passages count as notes; a row whose id is no UUID is left out.
    sql().run(
        "INSERT INTO margin_threads (id, document_key, created_at, body) VALUES ('T1', ?, 1, '{}')",
        {Value::integer(key(recent))});
    sql().run("INSERT INTO passages (document_key, block, thread_id) VALUES (?, -1, 'T1')",
              {Value::integer(key(recent))});
    // Old drops out of the list of three, and Recent keeps its place at index 1, now with one
    // note.
    sql().run("UPDATE documents SET id = 'x' WHERE id = ?", {Value::uuid(old.id)});
    listed = library->summaries();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].notes, 1);
}

// Rows listed at the same moment go by the bytes of their id text, which is not the order of
// the UUIDs themselves once cases differ; notes are counted for their own document only, and a
// document without a reading row lists no reading dates.
TEST_F(DocumentStorage, SummariesBreakEqualTimesByIdTextAndCountEachDocumentsNotes) {
    struct Listed {
        const char* id;
        Date created;
        std::optional<Date> opened;
        int notes;
    };
    const Listed rows[] = {
        {"00000000-0000-0000-0000-00000000000a", Date{10}, std::nullopt, 2},
        {"00000000-0000-0000-0000-00000000000B", Date{10}, std::nullopt, 0},
        {"00000000-0000-0000-0000-000000000001", Date{3}, Date{10}, 1},
        {"00000000-0000-0000-0000-000000000002", Date{20}, std::nullopt, 0},
        {"00000000-0000-0000-0000-000000000003", Date{1}, std::nullopt, 3},
    };
    for (const Listed& row : rows) {
        Document made =
            document(QString::fromLatin1(row.id), {paragraph("b1", "a b")}, row.created);
        library->save({made, 0, row.opened, std::nullopt}, std::nullopt);
        // The row's key is fetched while the row still has the document's own id; the update after
        // it replaces that id with the text from the table.
        const std::int64_t at = key(made);
        sql().run("UPDATE documents SET id = ? WHERE key = ?",
                  {Value::text(std::string_view(row.id)), Value::integer(at)});
        // A passage without a thread is no note.
        sql().run("INSERT INTO passages (document_key, block) VALUES (?, 0)", {Value::integer(at)});
        for (int n = 0; n < row.notes; ++n) {
            // The number after the row's id keeps the thread ids distinct across all rows.
            const std::string thread = std::string(row.id) + std::to_string(n);
            sql().run("INSERT INTO margin_threads (id, document_key, created_at, body) "
                      "VALUES (?, ?, 1, '{}')",
                      {Value::text(std::string_view(thread)), Value::integer(at)});
            sql().run("INSERT INTO passages (document_key, block, thread_id) VALUES (?, 1, ?)",
                      {Value::integer(at), Value::text(std::string_view(thread))});
        }
    }
    sql().run("DELETE FROM read_documents WHERE document_key IN (SELECT key FROM documents "
              "WHERE id = '00000000-0000-0000-0000-00000000000B')");

    const std::vector<LibrarySummary> listed = library->summaries();
    ASSERT_EQ(listed.size(), std::size(rows));
    // Row 3 leads with moment 20 and row 4 ends with 1. Rows 2, 1 and 0 share moment 10 and go by
    // id text: "01" before "0B" before "0a", since a capital B is a smaller byte than a small a.
    // By UUID value, 0a would come before 0B.
    const int expectedOrder[] = {3, 2, 1, 0, 4};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Listed& row = rows[expectedOrder[i]];
        EXPECT_EQ(listed[i].title, QString::fromLatin1(row.id)) << i;
        EXPECT_EQ(listed[i].notes, row.notes) << row.id;
        // The store finds a row by its id's upper-case text.
        if (QString::fromLatin1(row.id) == QString::fromLatin1(row.id).toUpper()) {
            // Row 0 has a small letter in its id and is left out of this check; it is listed, but
            // the look-up by upper-case text would not find it.
            EXPECT_EQ(library->summary(listed[i].id), listed[i]) << row.id;
        }
    }
    // Index 2 is row 1, whose reading record was deleted above, so its dates are empty. Index 1 is
    // row 2, whose record took its creation date, 3, as the import date.
    EXPECT_EQ(listed[2].read, DocumentRead{});
    EXPECT_EQ(listed[1].read.importedAt, Date{3});
}

TEST_F(DocumentStorage, SearchRanksTitleMatchesFirst) {
    Document inBody = document("Gardens", {paragraph("b1", "Notes on the lighthouse keeper.")});
    Document inTitle = document("Lighthouse", {paragraph("b1", "Notes on gardens and soil.")});
    save(inBody);
    save(inTitle);
    EXPECT_EQ(library->search("lighthouse"), (std::vector<QUuid>{inTitle.id, inBody.id}));
    // The text is matched as the beginning of a word and without regard to case. The query after
    // next shows that all words must occur: the document titled Lighthouse has no keeper and is
    // left out.
    EXPECT_EQ(library->search("LIGHT"), (std::vector<QUuid>{inTitle.id, inBody.id}));
    EXPECT_EQ(library->search("\"gardens and soil\""), std::vector<QUuid>{inTitle.id});
    EXPECT_EQ(library->search("lighthouse keeper"), std::vector<QUuid>{inBody.id});
    EXPECT_TRUE(library->search(" — ! ? ").empty());
    EXPECT_TRUE(library->search("").empty());
    // A limit keeps the best of the same order.
    EXPECT_EQ(library->search("light", 1), std::vector<QUuid>{inTitle.id});
    EXPECT_EQ(library->search("light", 5), (std::vector<QUuid>{inTitle.id, inBody.id}));
    EXPECT_TRUE(library->search("light", 0).empty());
}

// The titles searched in memory match what the index's title column matches, for words,
// word beginnings, phrases, case, accents and punctuation.
TEST_F(DocumentStorage, TitleSearchMatchesWhatTheIndexFindsInTitles) {
    const QStringList titles{"Salt & Pepper", "Café Society", "River-bank walks", "The riverbank",
                             "Über alles",    "Notes, 2024",  "Mika's kayak",     "KALEIDOSCOPE"};
    for (const QString& title : titles)
        save(document(title, {paragraph("b1", "unrelated body text")}));
    std::vector<QString> listed;
    for (const LibrarySummary& row : library->summaries())
        listed.push_back(row.title);
    const TitleSearch search(listed);
    for (const char* text : {"s", "sal", "pep", "cafe", "CAFÉ soc", "river", "river-b",
                             "\"river bank\"", "\"riverbank\"", "uber", "2024", "no 20", "mika",
                             "mikas", "ka", "kal", "k", "zzz", "\"the river\""}) {
        // Every text in the list holds at least one word, so the query is present and can be
        // dereferenced.
        const QString query = *LibrarySearch::ftsQuery(QString::fromUtf8(text));
        QStringList byIndex = texts(sql(),
                                    "SELECT documents.title FROM documents_fts JOIN documents ON "
                                    "documents.key = documents_fts.rowid WHERE documents_fts "
                                    "MATCH ?",
                                    {Value::text("{title} : (" + query + ")")});
        // The comparison is about which titles match, not how they rank, so both lists are sorted
        // before they are compared.
        QStringList inMemory;
        for (std::size_t at : search.ranked(TitleSearch::terms(QString::fromUtf8(text))))
            inMemory << listed[at];
        byIndex.sort();
        inMemory.sort();
        EXPECT_EQ(inMemory, byIndex) << text;
    }
}

TEST_F(DocumentStorage, DeletedDocumentLeavesNoTextBehind) {
    Document gone =
        document("Qzvbnoir", {heading("b1", "Plain"), paragraph("b2", "xqwvjuk plain")});
    Document kept = document("Kept", {paragraph("b1", "plain words")});
    save(gone);
    save(kept);
    sql().run("INSERT INTO read_sections (document_key, first_token, end_token, opened_at) VALUES "
              "(?, 0, 1, 1)",
              {Value::integer(key(gone))});
    auto shadowHolds = [&](const char* table, const char* word) {
        return count((std::string("SELECT count(*) FROM ") + table + " WHERE instr(block, ?) > 0")
                         .c_str(),
                     {Value::blob(QByteArray(word))}) > 0;
    };
    // The words must be in the raw blocks before the delete, or finding them gone afterwards would
    // prove nothing.
    ASSERT_TRUE(shadowHolds("documents_fts_data", "xqwvjuk"));
    ASSERT_TRUE(shadowHolds("passages_fts_data", "xqwvjuk"));

    library->deleteDocument(gone.id);
    EXPECT_FALSE(library->entry(gone.id));
    // The kept document accounts for the one row in the other tables. Section records were added
    // for the deleted document alone, so that table must be empty.
    for (const char* table :
         {"document_bodies", "read_documents", "read_sections", "project_documents", "passages"})
        EXPECT_EQ(count((std::string("SELECT count(*) FROM ") + table).c_str()),
                  std::string_view(table) == "read_sections" ? 0 : 1)
            << table;
    EXPECT_TRUE(library->search("xqwvjuk").empty());
    EXPECT_TRUE(library->search("qzvbnoir").empty());
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'xqwvjuk'"), 0);
    // Looks past the queries at the stored bytes: for an index this small the delete itself
    // removes the words, without any call to merge.
    for (const char* word : {"xqwvjuk", "qzvbnoir"}) {
        EXPECT_FALSE(shadowHolds("documents_fts_data", word)) << word;
        EXPECT_FALSE(shadowHolds("passages_fts_data", word)) << word;
    }
    EXPECT_EQ(library->search("plain"), std::vector<QUuid>{kept.id});

    // Deleting an id that no document has is accepted silently.
    EXPECT_NO_THROW(library->deleteDocument(QUuid::createUuid()));
}

TEST_F(DocumentStorage, DeletedTextLeavesLargeIndexesStepByStep) {
    const Document gone = manySegments();
    ASSERT_TRUE(indexesHold("xqwvjuk"));
    library->deleteDocument(gone.id);
    EXPECT_TRUE(library->search("xqwvjuk").empty());
    int steps = 0;
    // Merges in small portions and returns true while there is more to do. More than two rounds
    // show that the work really was split, which is what lets other saves come in between.
    while (library->mergeDeletedText(4))
        ++steps;
    EXPECT_GT(steps, 2);
    EXPECT_FALSE(indexesHold("xqwvjuk"));
    // The numbers end at 29, so no other word begins with river3 and one document matches. The
    // word stone7 stood in one passage of each of the 30 documents, and 29 remain.
    EXPECT_EQ(library->search("river3").size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH 'stone7'"), 29);
    EXPECT_FALSE(library->mergeDeletedText()); // nothing left to do
}

TEST_F(DocumentStorage, DeletesMadeWhileAMergeRunsLeaveTheIndexesToo) {
    const Document first = manySegments();
    const Document second = document("Second", {paragraph("b1", "zyxwqpl plain")});
    save(second);
    ASSERT_TRUE(indexesHold("zyxwqpl"));
    library->deleteDocument(first.id);
    // A single small step starts the merge and leaves it unfinished, which the next line confirms.
    // The second delete then falls in the middle of it.
    ASSERT_TRUE(library->mergeDeletedText(1));
    ASSERT_TRUE(fullTextMergeUnderWay(sql(), "passages_fts"));
    library->deleteDocument(second.id);
    EXPECT_TRUE(library->search("zyxwqpl").empty());
    while (library->mergeDeletedText(4)) {
    }
    // The merge already under way was begun before the second delete, so both words being gone
    // shows that the later delete was given its merge as well.
    for (const char* word : {"xqwvjuk", "zyxwqpl"})
        EXPECT_FALSE(indexesHold(word)) << word;
    EXPECT_FALSE(fullTextMergeUnderWay(sql(), "passages_fts"));
    EXPECT_FALSE(fullTextMergeUnderWay(sql(), "documents_fts"));
    EXPECT_EQ(library->search("river6").size(), 1u);
}

// A forget made while a delete's merge runs is owed a merge of its own; the forget ends only
// once that one has run too.
TEST_F(DocumentStorage, AForgetMadeWhileAMergeRunsEndsWithItsTextGone) {
    const Document first = manySegments();
    const Document second = document("Second", {paragraph("b1", "zyxwqpl plain")});
    save(second);
    library->deleteDocument(first.id);
    ASSERT_TRUE(library->mergeDeletedText(1));
    ASSERT_TRUE(fullTextMergeUnderWay(sql(), "passages_fts"));
    // Unlike a delete, which leaves its merges to later calls, the forget returns only when they
    // are done. The raw blocks are therefore checked straight after it, with no merging loop
    // between.
    library->forget(MemoryForget::Scope::document(second.id));
    for (const char* word : {"xqwvjuk", "zyxwqpl"})
        EXPECT_FALSE(indexesHold(word)) << word;
    EXPECT_FALSE(fullTextMergeUnderWay(sql(), "passages_fts"));
    EXPECT_FALSE(fullTextMergeUnderWay(sql(), "documents_fts"));
    EXPECT_FALSE(library->mergeDeletedText()); // nothing left owed
}

// As after a crash: the connection that deleted never finishes its merges.
TEST_F(DocumentStorage, OpeningAgainFinishesDeletesMadeWhileAMergeRan) {
    const Document first = manySegments();
    const Document second = document("Second", {paragraph("b1", "zyxwqpl plain")});
    save(second);
    library->deleteDocument(first.id);
    ASSERT_TRUE(library->mergeDeletedText(1));
    library->deleteDocument(second.id);
    ASSERT_TRUE(library->mergeDeletedText(1));
    ASSERT_TRUE(fullTextMergeUnderWay(sql(), "passages_fts"));
    // The first connection stays open and does no more merging, so the second has to learn from
    // the database itself that text is still owed a merge.
    const auto later = open();
    while (later->mergeDeletedText(4)) {
    }
    for (const char* word : {"xqwvjuk", "zyxwqpl"})
        EXPECT_FALSE(indexesHold(word)) << word;
}

TEST_F(DocumentStorage, ClosingFinishesTheMergeOfDeletedText) {
    const Document gone = manySegments();
    library->deleteDocument(gone.id);
    save(document("Later", {paragraph("b1", "saved while the merge was under way")}));
    ASSERT_TRUE(library->mergeDeletedText(1));
    // Closing the old connection has to finish the merge, since no merging call follows before the
    // raw blocks are checked.
    reopen();
    EXPECT_FALSE(indexesHold("xqwvjuk"));
    // Document 5 was the deleted one and no other word begins with river5, so nothing is found,
    // while its neighbour river6 is untouched.
    EXPECT_EQ(library->search("river5").size(), 0u);
    EXPECT_EQ(library->search("river6").size(), 1u);
}

} // namespace
