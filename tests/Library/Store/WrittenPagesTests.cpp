/*
 * Checks what a LibraryStore reports about research pages: which can be read, which were written
 * from a given path, and whether a document is relied on. Tests save documents through the store,
 * then use SQL on the store's own connection to set up states such as a damaged body, a highlight
 * of an odd kind or a dropped table. They then ask the store again and compare its answer.
 */
#include "Library/LibraryStore.h"
#include "Library/WrittenPageSupport.h"

#include <algorithm>

using namespace lumera;
using namespace lumera::testing;
using Value = SQLiteDatabase::Value;

namespace {

class WrittenPages : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    // Declared last because it uses the folder and the clock. Members are destroyed in reverse
    // order, so the store goes before its folder is removed.
    LibraryStore store{folder.filePath("library.sqlite"), time.clock()};

    void run(std::string_view sql, const std::vector<Value>& values = {}) {
        store.withDatabase(
            [&](LibraryDatabase& database) { database.connection().run(sql, values); });
    }
    // Reads how a saved body is stored: in these tests 0 is plain JSON and 1 a compressed stream.
    // Bodies hang on the integer key of the documents table, hence the join from the UUID.
    std::int64_t encoding(const Document& document) {
        return store.withDatabase([&](LibraryDatabase& database) {
            return scalar(database.connection(),
                          "SELECT b.encoding FROM document_bodies b JOIN documents d ON d.key = "
                          "b.document_key WHERE d.id = ?",
                          {Value::uuid(document.id)});
        });
    }
    // Overwrites a body that is already there. An UPDATE that matches no row is no error in
    // SQLite, so a document that was not saved first would leave the test without its damage.
    void setBody(const Document& document, std::int64_t encoding, const QByteArray& data) {
        run("UPDATE document_bodies SET encoding = ?, data = ? WHERE document_key = (SELECT key "
            "FROM documents WHERE id = ?)",
            {Value::integer(encoding), Value::blob(data), Value::uuid(document.id)});
    }
    // Sorted, so that tests compare which pages were found and do not depend on the order in which
    // the store returns them.
    std::vector<QString> researchTitles() {
        auto pages =
            store.withDatabase([](LibraryDatabase& database) { return database.researchPages(); });
        std::vector<QString> titles;
        for (const Document& page : pages)
            titles.push_back(page.title);
        std::sort(titles.begin(), titles.end());
        return titles;
    }
    // Writes the row directly, which lets a test choose an unknown kind or sources that do not
    // decode. An absent document or absent sources go in as NULL.
    void highlight(const QString& kind, std::optional<QUuid> document,
                   std::optional<QByteArray> sources) {
        run("INSERT INTO highlights (id, kind, text, document_id, document_title, sources, "
            "highlighted_at) VALUES (?, ?, 'words', ?, 'Title', ?, 0)",
            {Value::uuid(QUuid::createUuid()), Value::text(kind),
             document ? Value::uuid(*document) : Value::null(),
             sources ? Value::blob(*sources) : Value::null()});
    }
    static QByteArray sourcesJson(const std::vector<SourceRef>& sources) {
        return QByteArray::fromStdString(JsonCoding::compact(JsonCoding::encode(sources)));
    }
};

// Long enough that its stored JSON is compressed.
std::vector<Block> longBlocks() {
    // The sentence has 43 characters with its space, so 60 repeats make 2580. The test that uses
    // it asserts the resulting encoding before relying on it.
    return {paragraph("b1", QString("A long page about rivers and their deltas. ").repeated(60))};
}

} // namespace

TEST_F(WrittenPages, ResearchPagesReadEveryEncodingAndSkipDamagedBodies) {
    const QUuid x = QUuid::createUuid();
    store.save({document("Plain", {paragraph("b1", "Not written by anyone.")}), 0, {}, {}});
    const Document small = writtenPage("Small", {x});
    const Document large = writtenPage("Large", {x}, {}, std::nullopt, longBlocks());
    store.save({small, 0, {}, {}});
    store.save({large, 0, {}, {}});
    // Without these two checks a change of the size at which bodies are compressed could leave one
    // of the encodings untested unnoticed.
    ASSERT_EQ(encoding(small), 0);
    ASSERT_EQ(encoding(large), 1);
    EXPECT_EQ(researchTitles(), (std::vector<QString>{"Large", "Small"}));

    const auto pages =
        store.withDatabase([](LibraryDatabase& database) { return database.researchPages(); });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0] == large || pages[1] == large); // read back whole

    // Each damage leaves out the one page and nothing else.
    const QUuid y = QUuid::createUuid();
    const Document unknown = writtenPage("Unknown encoding", {y});
    const Document broken = writtenPage("Broken stream", {y});
    const Document garbled = writtenPage("Garbled JSON", {y});
    for (const Document& page : {unknown, broken, garbled})
        store.save({page, 0, {}, {}});
    // The JSON is intact here and only the encoding number is unknown. The next two keep a known
    // encoding but hold bytes that do not decode under it.
    setBody(unknown, 2, QByteArray::fromStdString(unknown.toJson()));
    setBody(broken, 1, QByteArray("bvx2 not a stream"));
    setBody(garbled, 0, QByteArray("{\"id\":"));
    EXPECT_EQ(researchTitles(), (std::vector<QString>{"Large", "Small"}));
    EXPECT_FALSE(store.isReliedOn(y));
    EXPECT_TRUE(store.isReliedOn(x));
}

TEST_F(WrittenPages, PagesWrittenFromAPathCompareTheTextExactly) {
    const Document first = writtenPage("First", {}, {}, QString("/home/ann/notes"));
    const Document second = writtenPage("Second", {}, {}, QString("/home/ann/notes"));
    const Document other = writtenPage("Other", {}, {}, QString("/home/ann/Notes"));
    const Document none = writtenPage("No path", {});
    Document plain = document("Not a page", {paragraph("b1", "x")});
    // Its source kind stays paste, as document() sets it, so a search by path alone would bring it
    // in as a third match.
    plain.generated = first.generated; // a path on a document that is not a written page
    for (const Document& each : {first, second, other, none, plain})
        store.save({each, 0, {}, {}});

    std::vector<QUuid> found = store.pages("/home/ann/notes");
    // The ids are random and the order of the result is not part of this test, so both lists are
    // sorted before comparing.
    std::sort(found.begin(), found.end());
    std::vector<QUuid> expected{first.id, second.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // A trailing slash, another case and a sibling folder must all miss. The empty path must not
    // match the page that has no path either.
    for (const char* path : {"/home/ann/notes/", "/HOME/ann/notes", "/home/ann/other", ""})
        EXPECT_TRUE(store.pages(path).empty()) << path;
    EXPECT_EQ(store.pages("/home/ann/Notes"), std::vector<QUuid>{other.id});
}

TEST_F(WrittenPages, ReliedOnByHighlightsAndDirectCitationsOnly) {
    const QUuid highlighted = QUuid::createUuid(), cited = QUuid::createUuid(),
                readOnly = QUuid::createUuid(), inSource = QUuid::createUuid(),
                oddKind = QUuid::createUuid(), throughPage = QUuid::createUuid();
    // Sets up three ways to depend on a document: a claim that cites it, a page merely written
    // from it, and a chain. Top cites Middle, and Middle was written from throughPage, so Middle
    // is relied on while throughPage is not.
    const Document citing = writtenPage("Citing", {cited}, {readOnly});
    const Document middle = writtenPage("Middle", {}, {throughPage});
    const Document top = writtenPage("Top", {middle.id});
    for (const Document& page : {citing, middle, top})
        store.save({page, 0, {}, {}});
    highlight("sentence", highlighted, std::nullopt);
    // This highlight has no document of its own, so inSource can be found only by decoding the
    // sources.
    highlight("selection", std::nullopt, sourcesJson({passageSource(inSource)}));
    highlight("typed", oddKind, std::nullopt);
    // Sources that do not decode leave the highlight's own document.
    const QUuid ownOfBroken = QUuid::createUuid();
    highlight("sentence", ownOfBroken, QByteArray("[{\"path\":"));

    struct Case {
        const char* name;
        QUuid document;
        bool relied;
    };
    const Case cases[] = {
        {"only its own highlight", highlighted, true},
        {"cited by a page", cited, true},
        {"only read for a page", readOnly, false},
        {"in a highlight's sources", inSource, true},
        {"a row of no known kind", oddKind, false},
        {"highlight with undecodable sources", ownOfBroken, true},
        {"rested on through another page", throughPage, false},
        {"cited by a page that is cited", middle.id, true},
        {"unknown", QUuid::createUuid(), false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(store.isReliedOn(each.document), each.relied) << each.name;
}

TEST_F(WrittenPages, StoreFailuresReachTheCaller) {
    store.save({writtenPage("Page", {}), 0, {}, {}});
    // With the table gone the query fails. The error has to come out, as a plain false would tell
    // the caller that nothing relies on the document.
    run("DROP TABLE highlights");
    EXPECT_THROW(store.isReliedOn(QUuid::createUuid()), LibraryStoreError);
    run("DROP TABLE document_bodies");
    EXPECT_THROW(store.pages("/x"), LibraryStoreError);
}
