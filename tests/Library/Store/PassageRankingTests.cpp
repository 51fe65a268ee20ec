#include "Library/LibraryStore.h"
#include "Library/Search/PassageMatcher.h"
#include "Library/StoredDocumentSupport.h"

#include <cmath>
#include <cstring>
#include <numeric>

using namespace lumera;
using namespace lumera::testing;
using PassageSearch::Query;
using PassageSearch::Scope;
using Value = SQLiteDatabase::Value;

namespace {

std::vector<Block> paragraphs(const std::vector<QString>& texts) {
    std::vector<Block> blocks;
    for (const QString& text : texts)
        blocks.push_back(paragraph(QString("b%1").arg(blocks.size() + 1), text));
    return blocks;
}

Query terms(std::vector<QString> words) {
    Query query;
    query.terms = std::move(words);
    query.fts = PassageSearch::termsExpression(query.terms);
    return query;
}

// One phrase beside `words`, the expression the phrase alone.
Query phraseWith(const QString& phrase, std::vector<QString> words = {}) {
    Query query = terms(std::move(words));
    query.phrases = {phrase};
    query.fts = PassageSearch::ftsString(phrase);
    return query;
}

class PassageRanking : public StoredDocumentsTest {
protected:
    void reading(const Document& document, std::optional<Date> opened, std::optional<Date> skimmed,
                 std::optional<Date> read) {
        sql().run("INSERT OR REPLACE INTO read_documents (document_key, opened_at, skimmed_at, "
                  "read_at, last_at) VALUES (?, ?, ?, ?, NULL)",
                  {Value::integer(key(document)), Value::date(opened), Value::date(skimmed),
                   Value::date(read)});
    }
    std::vector<QString> titles(const std::vector<PassageHit>& hits) {
        std::vector<QString> result;
        for (const PassageHit& hit : hits)
            result.push_back(hit.title);
        return result;
    }
};

} // namespace

TEST_F(PassageRanking, WeightsOfAnEmptyIndexAndOfLateItems) {
    const auto weights = library->termWeights(terms({"mitochondria", "Time", "AI"}));
    ASSERT_EQ(weights.weights.size(), 3u);
    EXPECT_NEAR(weights.weights[0], std::log(2.0), 1e-12);
    EXPECT_NEAR(weights.weights[1], 0.4 * std::log(2.0), 1e-12); // a common word
    EXPECT_EQ(weights.absent, (std::vector<QString>{"mitochondria", "time", "ai"}));

    std::vector<QString> many;
    for (int index = 0; index < 33; ++index)
        many.push_back(QString("word%1").arg(index));
    Query query = terms(many);
    query.phrases = {"long time"};
    const auto late = library->termWeights(query);
    EXPECT_EQ(late.weights[32], 1.0);
    EXPECT_EQ(late.weights[33], 1.0);
    EXPECT_EQ(late.absent.size(), 32u);
    // A phrase of a common word alone is lowered; a phrase of two words never is.
    Query common;
    common.phrases = {"time", "long time"};
    const auto phrases = library->termWeights(common);
    EXPECT_NEAR(phrases.weights[0], 0.4 * std::log(2.0), 1e-12);
    EXPECT_NEAR(phrases.weights[1], std::log(2.0), 1e-12);
}

TEST_F(PassageRanking, AtMostFivePassagesOfOneDocument) {
    std::vector<QString> six(6, "Mitochondria make energy for the cell.");
    save(document("Dense", paragraphs(six)));
    save(document("Other", paragraphs({"Mitochondria again, and ribosomes."})));
    save(document("Unrelated", paragraphs({"Rivers and mountains."})));

    const auto ranked =
        library->passagesAndAbsent(terms({"mitochondria", "zebra"}), Scope::library, 10);
    auto found = titles(ranked.hits);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<QString>{"Dense", "Dense", "Dense", "Dense", "Dense", "Other"}));
    ASSERT_TRUE(ranked.absent);
    EXPECT_EQ(*ranked.absent, std::vector<QString>{"zebra"});
    EXPECT_EQ(ranked.hits.front().coverage, 1);
    EXPECT_LT(ranked.hits.front().match, 0.5); // the absent word weighs most

    EXPECT_EQ(library->passagesAndAbsent(terms({"mitochondria"}), Scope::library, 3).hits.size(),
              3u);
    EXPECT_TRUE(
        library->passagesAndAbsent(terms({"mitochondria"}), Scope::library, 0).hits.empty());
    // One item that matched nothing leaves its absence to a count of its own.
    const auto nowhere = library->passagesAndAbsent(terms({"Zebra"}), Scope::library, 10);
    EXPECT_TRUE(nowhere.hits.empty());
    EXPECT_FALSE(nowhere.absent);
    EXPECT_EQ(library->termWeights(terms({"Zebra"})).absent, std::vector<QString>{"zebra"});
    const auto one = library->passagesAndAbsent(terms({"ribosomes"}), Scope::library, 10);
    EXPECT_EQ(titles(one.hits), std::vector<QString>{"Other"});
    EXPECT_EQ(one.absent, std::vector<QString>());
}

TEST_F(PassageRanking, AHeadingLendsItsWordsAtALowerShare) {
    save(document("Field notes",
                  {heading("h", "Zebras"), paragraph("p", "Their stripes confuse flies."),
                   paragraph("q", "Zebras have stripes too.")}));
    const auto ranked = library->passagesAndAbsent(terms({"zebra", "stripes"}), Scope::library, 10);
    ASSERT_EQ(ranked.hits.size(), 2u);
    // Both hold both words, one only through its heading: the one holding them in its text wins.
    EXPECT_EQ(ranked.hits[0].block, 2);
    EXPECT_EQ(ranked.hits[1].block, 1);
    EXPECT_EQ(ranked.hits[1].coverage, 2);
    EXPECT_DOUBLE_EQ(ranked.hits[1].match, 1.0);
    EXPECT_EQ(ranked.hits[1].heading, "Zebras");
}

// Every passage holds one word of the query: what the others of its section hold lifts it, what
// the others of its document hold lifts it less. A document whose stored id is damaged gives
// no hit and takes no place.
TEST_F(PassageRanking, APassageGainsFromItsSectionAndLessFromItsDocument) {
    const QString alpha = "Alpha stones lie here.";
    const QString beta = "Beta stones lie here.";
    // Saved first, so that it would come first among equal scores.
    save(document("Alone", paragraphs({alpha})));
    save(document("Apart", {heading("h1", "One"), paragraph("a", alpha), heading("h2", "Two"),
                            paragraph("b", beta)}));
    save(document("Together", {heading("h", "Part"), paragraph("a", alpha), paragraph("b", beta)}));
    const Document damaged = document("Damaged", paragraphs({"Alpha and beta stones lie here."}));
    save(damaged);
    sql().run("UPDATE documents SET id = 'damaged' WHERE key = ?", {Value::integer(key(damaged))});

    const Query query = terms({"alpha", "beta"});
    std::vector<std::pair<QString, QString>> found;
    for (const PassageHit& hit : library->passagesAndAbsent(query, Scope::library, 10).hits)
        found.emplace_back(hit.title, hit.text);
    const std::vector<std::pair<QString, QString>> expected = {{"Together", beta},
                                                               {"Apart", beta},
                                                               {"Together", alpha},
                                                               {"Apart", alpha},
                                                               {"Alone", alpha}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(titles(library->passagesAndAbsent(query, Scope::library, 1).hits),
              std::vector<QString>{"Together"});
}

// How much of a query a hit holds is the matcher's reading of its text and of its title and
// heading, whether the index told it (words of ASCII letters) or the text was read again
// (accents, digits, a sharp s the matcher folds to "ss" and the index keeps, stems the index
// takes as prefixes where the matcher does not, characters one of them splits words at and the
// other does not).
TEST_F(PassageRanking, EveryHitHoldsWhatTheMatcherFindsInAndAroundIt) {
    save(document("Readers of cafes",
                  {heading("h", "Culture"), paragraph("b1", "Reading readers read every day."),
                   paragraph("b2", "Caf\u00e9 culture and na\u00efve readers."),
                   paragraph("b3", "Cafe culture without accents, for readers.")}));
    save(document("Players", paragraphs({"mp3s and mp3 players for readers",
                                         "The skies hold ice and ies endings.",
                                         "E-mails arrive; emails arrive too; e mail arrives.",
                                         "Readers2 and 2readers read on.",
                                         "The 2readers club of readers, 3rd of its kind.",
                                         "Readers walk the Stra\u00dfe daily."})));
    save(document("River", paragraphs({"The river delta floods its banks.",
                                       "Delta of the river, readers.", "An ox and an mp3."})));
    save(document("Banks", {heading("h", "Readers"),
                            paragraph("b1", "A river delta of banks and readers."),
                            paragraph("b2", "The river delta, its mp3 banks."),
                            paragraph("b3", "Café banks by the river delta.")}));
    // A ligature the matcher folds to "fi" and the index keeps; a character of private use the
    // index takes as a word and the matcher as a space; curly quotes, which neither takes.
    save(document("Ligatures", paragraphs({"The \uFB01le readers keep.",
                                           "A river \uE000 delta for readers.",
                                           "\u201CRiver delta\u201D, readers say."})));
    const Query phrase = phraseWith("river delta");
    const Query mixed = phraseWith("river delta", {"readers"});
    // Terms beside the phrase, of other weights, held in the text, the heading or neither.
    const Query mixedTerms = phraseWith("river delta", {"banks", "readers", "floods"});
    Query twoPhrases;
    twoPhrases.phrases = {"culture", "readers"};
    twoPhrases.fts = "\"culture\" AND \"readers\"";
    // More items than a word of flags holds, the held ones past it.
    std::vector<QString> many;
    for (int index = 0; index < 64; ++index)
        many.push_back(QString("absent%1").arg(index));
    many.insert(many.end(), {"readers", "culture", "river"});
    for (const Query& query :
         {terms({"reading", "caf\u00e9"}), terms({"read", "mp3"}), terms({"ies", "sky"}),
          terms({"e-mail", "arrive"}), terms({"reader", "culture"}), terms({"reader", "strasse"}),
          terms({"ox", "an"}), terms({"file", "readers"}), terms({"cafe", "naive"}), terms({"river delta", "readers"}),
          phrase,
          mixed, mixedTerms, twoPhrases, terms(many)}) {
        const auto weights = library->termWeights(query).weights;
        const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
        const auto hits = library->passagesAndAbsent(query, Scope::library, 20).hits;
        EXPECT_FALSE(hits.empty()) << query.fts.toStdString();
        for (const PassageHit& hit : hits) {
            PassageSearch::Matcher matcher(query);
            const std::vector<bool> inText = matcher.found(hit.text);
            const std::vector<bool> around =
                matcher.found(hit.heading ? hit.title + ' ' + *hit.heading : hit.title);
            int coverage = 0;
            double held = 0;
            for (std::size_t index = 0; index < inText.size(); ++index)
                if (inText[index] || around[index]) {
                    ++coverage;
                    held += weights[index];
                }
            EXPECT_EQ(hit.coverage, coverage)
                << query.fts.toStdString() << " in " << hit.text.toStdString();
            EXPECT_DOUBLE_EQ(hit.match, held / sum)
                << query.fts.toStdString() << " in " << hit.text.toStdString();
        }
    }
}

TEST_F(PassageRanking, ScopeAndDateInterval) {
    const Document opened = document("Opened", paragraphs({"Glaciers retreat."}), Date{100});
    const Document read = document("Read", paragraphs({"Glaciers advance."}), Date{100});
    const Document fresh = document("Fresh", paragraphs({"Glaciers calve."}), Date{5000});
    const Document stale = document("Stale", paragraphs({"Glaciers melt."}), Date{5000});
    for (const Document& each : {opened, read, fresh, stale})
        save(each);
    reading(opened, Date{200}, std::nullopt, std::nullopt);
    reading(read, Date{200}, std::nullopt, Date{5500});
    reading(fresh, std::nullopt, std::nullopt, std::nullopt);
    reading(stale, Date{9000}, std::nullopt, std::nullopt);

    const Query glaciers = terms({"glaciers"});
    EXPECT_EQ(titles(library->passagesAndAbsent(glaciers, Scope::read, 10).hits),
              std::vector<QString>{"Read"});
    Query dated = glaciers;
    dated.interval = DateInterval{Date{4000}, Date{6000}};
    auto inside = titles(library->passagesAndAbsent(dated, Scope::library, 10).hits);
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(inside, (std::vector<QString>{"Fresh", "Read"}));
}

// What searches keep between them, the passage count and whether anything was read, follows
// every change: this connection's, a rolled back write's, and another connection's.
// The rows of each phrase, counted by the index on a statement's first row, are what each
// phrase's own count gives: prefixes, phrases of several words, a phrase in a heading alone,
// one of no row; later rows tell nothing more, and no more phrases are counted than there are.
TEST_F(PassageRanking, TheIndexCountsEachPhrasesRowsOnTheFirstRow) {
    save(document("Rivers", {heading("h", "Banking"), paragraph("b1", "The river delta floods."),
                             paragraph("b2", "A banker by the river delta."),
                             paragraph("b3", "Rivers and banks, no delta.")}));
    save(document("Deltas", paragraphs({"Delta banks of rivers.", "The river delta again.",
                                        "Mountains."})));
    const auto count = [&](const QString& expression) {
        return sql()
            .first<std::int64_t>("SELECT count(*) FROM passages_fts WHERE passages_fts MATCH ?",
                                 {Value::text(expression)},
                                 [](const SQLiteDatabase::Row& row) { return std::optional(row.integer(0)); })
            .value_or(-1);
    };
    struct Case {
        QString expression;
        std::vector<QString> phrases; // the first phrases, each as its own expression
        int asked;
    };
    const Case cases[] = {
        {"(\"river\"* OR \"bank\"* OR \"glacier\") AND (\"river delta\")",
         {"\"river\"*", "\"bank\"*", "\"glacier\""}, 3},
        {"(\"river\"* OR \"bank\"*) AND (\"river delta\")", {"\"river\"*"}, 1},
        {"\"delta\" AND \"banks\"", {"\"delta\"", "\"banks\""}, 5},
    };
    for (const Case& each : cases) {
        std::vector<QByteArray> told;
        sql().each("SELECT phrase_rows(passages_fts, ?2) FROM passages_fts WHERE passages_fts MATCH ?1",
                   {Value::text(each.expression), Value::integer(each.asked)},
                   [&](const SQLiteDatabase::Row& row) {
                       told.push_back(row.isNull(0) ? QByteArray("null") : row.data(0));
                       return true;
                   });
        ASSERT_GE(told.size(), 2u) << each.expression.toStdString();
        std::vector<std::int64_t> rows(std::size_t(told.front().size()) / sizeof(std::int64_t));
        std::memcpy(rows.data(), told.front().constData(), rows.size() * sizeof(std::int64_t));
        std::vector<std::int64_t> counted;
        for (const QString& phrase : each.phrases)
            counted.push_back(count(phrase));
        EXPECT_EQ(rows, counted) << each.expression.toStdString();
        for (std::size_t index = 1; index < told.size(); ++index)
            EXPECT_EQ(told[index], QByteArray("null")) << each.expression.toStdString();
    }
}

TEST_F(PassageRanking, KeptCountsFollowTheLibrary) {
    const Document first = document("First", paragraphs({"Glaciers retreat."}));
    save(first);
    const Query glaciers = terms({"glaciers"});
    EXPECT_TRUE(library->passagesAndAbsent(glaciers, Scope::read, 10).hits.empty());
    reading(first, Date{200}, std::nullopt, Date{300});
    EXPECT_EQ(titles(library->passagesAndAbsent(glaciers, Scope::read, 10).hits),
              std::vector<QString>{"First"});

    // One passage of two holding the word, then one of three.
    const auto weight = [&] { return library->termWeights(glaciers).weights.at(0); };
    save(document("Second", paragraphs({"Rivers freeze."})));
    EXPECT_NEAR(weight(), std::log((2 - 1 + 0.5) / 1.5 + 1), 1e-12);
    auto other = open();
    other->save(LibraryEntry{document("Third", paragraphs({"Lakes thaw."})), 0, std::nullopt,
                             std::nullopt},
                std::nullopt);
    EXPECT_NEAR(weight(), std::log((3 - 1 + 0.5) / 1.5 + 1), 1e-12);

    // Counted inside a write that is rolled back, nothing of it is kept.
    try {
        sql().write([&] {
            sql().run("DELETE FROM read_documents", {});
            EXPECT_TRUE(library->passagesAndAbsent(glaciers, Scope::read, 10).hits.empty());
            throw std::runtime_error("rolled back");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(titles(library->passagesAndAbsent(glaciers, Scope::read, 10).hits),
              std::vector<QString>{"First"});
    other->connection().run("DELETE FROM read_documents", {});
    EXPECT_TRUE(library->passagesAndAbsent(glaciers, Scope::read, 10).hits.empty());
}

TEST_F(PassageRanking, ADateOnlyQueryListsPassagesInBlockOrderNewestDocumentFirst) {
    save(document("Older", paragraphs({"a", "b", "c", "d", "e", "f"}), Date{10}));
    save(document("Newer", paragraphs({"x", "y"}), Date{10}));
    Query query;
    query.interval = DateInterval{Date{0}, Date{20}};
    const auto hits = library->passagesAndAbsent(query, Scope::library, 6).hits;
    std::vector<QString> texts;
    for (const PassageHit& hit : hits) {
        texts.push_back(hit.text);
        EXPECT_EQ(hit.coverage, 0);
        EXPECT_EQ(hit.match, 0);
    }
    EXPECT_EQ(texts, (std::vector<QString>{"x", "y", "a", "b", "c", "d"}));
}

TEST_F(PassageRanking, PassagesAroundABlockNearestFirst) {
    const Document doc =
        document("Doc", paragraphs({"zero", "one", "two", "three", "four", "five"}));
    save(doc);
    // A margin note passage (block -1) lies within reach of block 0 but is never one of these.
    sql().run("INSERT INTO margin_threads (id, document_key, created_at, body) "
              "VALUES ('T', ?, 0, '{}')",
              {Value::integer(key(doc))});
    sql().run("INSERT INTO passages (document_key, block, thread_id) VALUES (?, -1, 'T')",
              {Value::integer(key(doc))});
    sql().run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, 'c', 'note')",
              {Value::integer(sql().lastInsertRowId())});
    auto blocks = [](const std::vector<PassageHit>& hits) {
        std::vector<int> result;
        for (const PassageHit& hit : hits)
            result.push_back(hit.block);
        return result;
    };
    EXPECT_EQ(blocks(library->passages(doc.id, 2, 2)), (std::vector<int>{2, 1, 3, 0, 4}));
    EXPECT_EQ(blocks(library->passages(doc.id, 0, 1)), (std::vector<int>{0, 1}));
    EXPECT_TRUE(library->passages(QUuid::createUuid(), 0, 3).empty());
}

TEST_F(PassageRanking, ExpressionsSQLiteRejectsFindNothing) {
    save(document("Doc", paragraphs({"Quotes and operators near columns."})));
    for (const char* fts :
         {"NEAR(", "\"unclosed", "nosuch: quotes", "(a OR", "* AND", "nope:x", ")"}) {
        Query query = terms({"quotes"});
        query.fts = fts;
        LibraryDatabase::RankedPassages ranked;
        EXPECT_NO_THROW(ranked = library->passagesAndAbsent(query, Scope::library, 10)) << fts;
        EXPECT_TRUE(ranked.hits.empty()) << fts;
    }
}

class StorePassageSearch : public ::testing::Test {
protected:
    QTemporaryDir folder;
    FixedClock time;
    std::unique_ptr<LibraryStore> store = LibraryStore::inDirectory(folder.path(), time.clock());
    const Calendar utc{"UTC", "en_GB"};

    void saveRaw(const Document& document, std::optional<Date> readAt) {
        store->withDatabase([&](LibraryDatabase& database) {
            database.save(LibraryEntry{document, 0, std::nullopt, std::nullopt}, std::nullopt);
            if (readAt)
                database.connection().run(
                    "INSERT OR REPLACE INTO read_documents (document_key, read_at) "
                    "SELECT key, ? FROM documents WHERE id = ?",
                    {Value::date(readAt), Value::uuid(document.id)});
        });
    }
    std::optional<PassageResult> search(const QString& text, Scope scope) {
        return store->searchPassages(text, scope, 10, time.now, utc);
    }
};

TEST_F(StorePassageSearch, WideningKeepsTheAskedScope) {
    saveRaw(document("Unread", paragraphs({"Coral reefs bleach in warm water."})), std::nullopt);
    EXPECT_FALSE(search("— ! ?", Scope::library));

    const auto result = search("coral reefs", Scope::read);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->scope, Scope(Scope::read));
    EXPECT_EQ(result->widened, (PassageResult::Widened{false, true, false}));
    ASSERT_EQ(result->hits.size(), 1u);
    EXPECT_TRUE(result->isClose());

    // A phrase not found as written is split into its words.
    const auto split = search("\"reefs coral\"", Scope::library);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->widened, (PassageResult::Widened{false, false, true}));
    EXPECT_EQ(split->query.terms, (std::vector<QString>{"reefs", "coral"}));

    // A close first answer is kept as asked.
    const auto asked = search("coral", Scope::library);
    EXPECT_EQ(asked->widened, PassageResult::Widened{});
}

// What the library holds none of is told whichever form of the question found the hits, and
// when none did; a word held only outside the asked scope is not absent.
TEST_F(StorePassageSearch, TheWordsTheLibraryHoldsNoneOfAreTold) {
    saveRaw(document("Unread", paragraphs({"Coral reefs bleach in warm water."})), std::nullopt);
    const struct {
        const char* question;
        std::vector<QString> absent;
        bool hits;
    } cases[] = {
        {"zebra", {"zebra"}, false},      {"coral", {}, true},
        {"coral zebra", {"zebra"}, true}, {"\"zebra stripes\"", {"zebra stripes"}, false},
        {"\"warm water\"", {}, true},
    };
    for (const auto& c : cases)
        for (const Scope scope : {Scope::read, Scope::library}) {
            const auto result = search(c.question, scope);
            ASSERT_TRUE(result) << c.question;
            EXPECT_EQ(result->absent, c.absent) << c.question;
            EXPECT_EQ(!result->hits.empty(), c.hits) << c.question;
        }
    saveRaw(document("Read", paragraphs({"Kelp forests sway."})), Date{10});
    const auto elsewhere = search("coral", Scope::read);
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->absent, std::vector<QString>());
}

TEST_F(StorePassageSearch, HostileTextIsNeverADatabaseError) {
    saveRaw(document("Doc", paragraphs({"Plain words about syntax."})), Date{10});
    const char* texts[] = {
        "\"",
        "\"\"\"",
        "NEAR(syntax words)",
        "syntax NEAR words",
        "text: syntax",
        "context:words",
        "(syntax",
        "syntax)",
        "* OR AND NOT",
        "syntax AND NOT",
        "^syntax",
        "{text context}: syntax",
        "-syntax +words",
        "syntax*\"*",
        "'; DROP TABLE passages; --",
        "«»„“",
        "a\x01b\x7F",
        "\xF0\x9F\x99\x82 syntax",
        "syntax\" OR \"words",
    };
    for (const char* text : texts) {
        std::optional<PassageResult> result;
        EXPECT_NO_THROW(result = search(QString::fromUtf8(text), Scope::read)) << text;
    }
    const auto found = search("syntax\" OR \"words", Scope::library);
    ASSERT_TRUE(found);
    EXPECT_FALSE(found->hits.empty());
    EXPECT_EQ(store->passages(QUuid::createUuid(), 0, 1).size(), 0u);
}

namespace {

// The candidate rows as the ranking first read them: one statement that ranks and sorts every
// match with the columns the ranking reads. The statement of rankingStatement must give the
// same rows in the same order, ties included.
LibraryDatabase::Statement plainStatement(const Query& query, Scope scope, int limit) {
    std::vector<Value> values;
    QStringList conditions;
    if (!query.fts.isEmpty()) {
        conditions.append("passages_fts MATCH ?");
        values.push_back(Value::text(query.fts));
    }
    if (scope == Scope::read) conditions.append("(read_at IS NOT NULL OR skimmed_at IS NOT NULL)");
    if (query.interval) {
        conditions.append("((opened_at BETWEEN ? AND ? OR skimmed_at BETWEEN ? AND ? OR read_at "
                          "BETWEEN ? AND ? OR last_at BETWEEN ? AND ?) OR (opened_at IS NULL AND "
                          "documents.created_at BETWEEN ? AND ?))");
        for (int times = 0; times < 5; ++times) {
            values.push_back(Value::real(query.interval->start.sinceReference));
            values.push_back(Value::real(query.interval->end.sinceReference));
        }
    }
    const QString rank = query.fts.isEmpty() ? "0" : "bm25(passages_fts, 0.4, 1.0)";
    QString sql =
        "SELECT passages.id, documents.key, documents.id, documents.title, passages.heading, "
        "passages_fts.text, " +
        rank +
        "\nFROM passages_fts\nJOIN passages ON passages.id = passages_fts.rowid\nJOIN documents ON "
        "documents.key = passages.document_key\nLEFT JOIN read_documents ON "
        "read_documents.document_key = documents.key\n";
    if (!conditions.isEmpty()) sql += "WHERE " + conditions.join(" AND ");
    sql += " ORDER BY " +
           (query.fts.isEmpty() ? QString("documents.key DESC, passages.block") : rank) +
           " LIMIT ?";
    values.push_back(Value::integer(std::int64_t(limit) * 25));
    return {sql.toStdString(), std::move(values)};
}

// Documents made of few words, so that many passages tie on their rank; some read, some
// skimmed, some only opened, created over a span of dates, with headings and margin notes.
class RankingStatement : public PassageRanking {
protected:
    void SetUp() override {
        const QStringList words = {"river", "rivers", "stone", "delta", "silt", "flood",
                                   "banks", "ocean",  "tide",  "marsh", "reed"};
        std::uint32_t seed = 17;
        auto next = [&seed](std::uint32_t below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % below;
        };
        for (int number = 0; number < 40; ++number) {
            std::vector<Block> blocks;
            for (int index = 0; index < 6; ++index) {
                if (index == 3)
                    blocks.push_back(heading(QString("h%1").arg(index), words[int(next(11))]));
                QStringList text;
                const int length = 2 + int(next(3));
                for (int word = 0; word < length; ++word)
                    text.append(words[int(next(11))]);
                // Every third document repeats one passage word for word: equal ranks.
                if (number % 3 == 0 && index == 0) text = QStringList{"river", "delta", "silt"};
                blocks.push_back(paragraph(QString("b%1").arg(index), text.join(' ')));
            }
            const Document made =
                document(QString("Notes %1 %2").arg(number).arg(words[number % 11]), blocks,
                         Date{double(100 * number)});
            save(made);
            if (number % 4 == 1)
                reading(made, Date{50.0 * number}, std::nullopt, Date{60.0 * number});
            if (number % 4 == 2) reading(made, std::nullopt, Date{70.0 * number}, std::nullopt);
            if (number % 4 == 3) reading(made, Date{80.0 * number}, std::nullopt, std::nullopt);
            if (number % 5 == 0) note(made, QString("river note %1").arg(number));
        }
    }
    void note(const Document& document, const QString& text) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        sql().run("INSERT INTO margin_threads (id, document_key, created_at, body) "
                  "VALUES (?, ?, 0, '{}')",
                  {Value::text(id), Value::integer(key(document))});
        sql().run("INSERT INTO passages (document_key, block, thread_id) VALUES (?, -1, ?)",
                  {Value::integer(key(document)), Value::text(id)});
        sql().run("INSERT INTO passages_fts (rowid, context, text) VALUES (?, 'note', ?)",
                  {Value::integer(sql().lastInsertRowId()), Value::text(text)});
    }
    // Each row as one line of text, so that a difference reads plainly. The search's own
    // statement leaves a text out where the passage's marks let the index tell what it holds:
    // there it stands as the text stored.
    std::vector<std::string> rows(const LibraryDatabase::Statement& statement,
                                  bool search = false) {
        std::vector<std::int64_t> toldByMarks;
        std::vector<std::string> made = sql().query<std::string>(
            statement.sql, statement.values, [&](const SQLiteDatabase::Row& row) {
                QStringList columns;
                for (int column = 0; column < 6; ++column)
                    columns.append(row.text(column).value_or("NULL"));
                if (search && row.isNull(5) && !row.isNull(10)) {
                    toldByMarks.push_back(row.integer(0));
                    columns[5] = "TOLD";
                }
                columns.append(QString::number(row.real(6), 'g', 17));
                return std::optional(columns.join('|').toStdString());
            });
        for (std::size_t index = 0, told = 0; index < made.size() && told < toldByMarks.size();
             ++index) {
            const std::size_t at = made[index].find("|TOLD|");
            if (at == std::string::npos) continue;
            const auto text = sql().first<std::string>(
                "SELECT c1 FROM passages_fts_content WHERE id = ?",
                {Value::integer(toldByMarks[told++])}, [](const SQLiteDatabase::Row& row) {
                    return std::optional(std::string(row.utf8(0)));
                });
            made[index].replace(at + 1, 4, text.value_or("NULL"));
        }
        return made;
    }
};

} // namespace

TEST_F(RankingStatement, GivesTheRowsOfTheOneStatementInTheSameOrder) {
    const Query phrase = phraseWith("river delta");
    Query both = terms({"river", "silt"});
    // Its expression is the phrase alone, whose matches the statement counts as it ranks them.
    const Query phraseAndWord = phraseWith("river delta", {"silt"});
    Query dated = terms({"rivers", "marsh"});
    dated.interval = DateInterval{Date{500}, Date{2500}};
    Query datesOnly;
    datesOnly.interval = DateInterval{Date{0}, Date{1500}};
    int compared = 0;
    for (const Query& query :
         {terms({"river"}), both, phrase, phraseAndWord, dated, datesOnly, terms({"zebra"})})
        for (Scope scope : {Scope(Scope::library), Scope(Scope::read)})
            for (int limit : {1, 2, 5, 40}) {
                const auto expected = rows(plainStatement(query, scope, limit));
                EXPECT_EQ(rows(LibraryDatabase::rankingStatement(query, scope, limit), true),
                          expected)
                    << query.fts.toStdString() << " " << scope.rawValue().toStdString() << " "
                    << limit;
                compared += int(expected.size());
            }
    EXPECT_GT(compared, 1000); // the limits cut through runs of equal ranks
}

namespace {

struct Ranked {
    std::int64_t id = 0;
    int coverage = 0;
    double match = 0;
    QString text;
};

// The hits as every candidate row, its text read whole, makes them.
std::vector<Ranked> everyTextRead(LibraryDatabase& library, const Query& query, int limit) {
    const auto statement = plainStatement(query, Scope::library, limit);
    const std::size_t items = query.terms.size() + query.phrases.size();
    std::vector<double> weights =
        items == 1 ? std::vector<double>{1.0} : library.termWeights(query).weights;
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    PassageSearch::Matcher matcher(query);
    struct Row {
        Ranked hit;
        QString section, document;
        std::vector<bool> terms;
        double own = 0, rank = 0;
    };
    std::vector<Row> rows = library.connection().query<Row>(
        statement.sql, statement.values, [&](const SQLiteDatabase::Row& row) {
            Row made;
            made.hit.id = row.integer(0);
            made.hit.text = row.text(5).value_or("");
            made.document = row.text(2).value_or("");
            made.section = made.document + row.text(4).value_or("");
            const QString title = row.text(3).value_or("");
            const auto inText = matcher.found(row.text(5).value_or(""));
            const auto around = matcher.found(row.text(4) ? title + ' ' + *row.text(4) : title);
            double held = 0;
            for (std::size_t index = 0; index < items; ++index) {
                made.terms.push_back(inText[index] || around[index]);
                if (!made.terms.back()) continue;
                ++made.hit.coverage;
                held += weights[index];
                made.own += weights[index] * (inText[index] ? 1.0 : 0.6);
            }
            made.hit.match = held / sum;
            made.own /= sum;
            made.rank = row.real(6);
            return std::optional(made);
        });
    QHash<QString, std::vector<bool>> sections, documents;
    double best = 0;
    for (const Row& row : rows) {
        for (auto* flags : {&sections[row.section], &documents[row.document]}) {
            flags->resize(items);
            for (std::size_t index = 0; index < items; ++index)
                if (row.terms[index]) (*flags)[index] = true;
        }
        best = std::min(best, row.rank);
    }
    const auto share = [&](const std::vector<bool>& flags) {
        double held = 0;
        for (std::size_t index = 0; index < items; ++index)
            if (flags[index]) held += weights[index];
        return held / sum;
    };
    std::vector<std::pair<double, const Row*>> scored;
    for (const Row& row : rows)
        scored.emplace_back(row.rank / best * 0.2 + (row.own + share(sections[row.section]) * 0.25 +
                                                     share(documents[row.document]) * 0.15),
                            &row);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Ranked> hits;
    QHash<QString, int> perDocument;
    for (const auto& [score, row] : scored) {
        if (int(hits.size()) >= limit) break;
        if (++perDocument[row->document] <= 5) hits.push_back(row->hit);
    }
    return hits;
}

// Checks the search's hits against those of every text read; gives how many were compared.
int expectHitsOfEveryTextRead(LibraryDatabase& library, const Query& query, int limit) {
    const auto expected = everyTextRead(library, query, limit);
    const auto hits = library.passagesAndAbsent(query, Scope::library, limit).hits;
    EXPECT_EQ(hits.size(), expected.size()) << query.fts.toStdString() << " " << limit;
    for (std::size_t index = 0; index < hits.size() && index < expected.size(); ++index) {
        EXPECT_EQ(hits[index].id, expected[index].id)
            << query.fts.toStdString() << " " << limit << " at " << index;
        EXPECT_EQ(hits[index].coverage, expected[index].coverage)
            << query.fts.toStdString() << " " << limit << " at " << index;
        EXPECT_DOUBLE_EQ(hits[index].match, expected[index].match)
            << query.fts.toStdString() << " " << limit << " at " << index;
        EXPECT_EQ(hits[index].text, expected[index].text)
            << query.fts.toStdString() << " " << limit << " at " << index;
    }
    return int(hits.size());
}

// Passages of some thousand words beside short ones, in sections and documents of both, so that
// a long text decides whether it is a hit, lifts or leaves the share of its section and
// document, or cannot matter at all.
class LongPassages : public RankingStatement {
protected:
    static QString filler(int words, int seed) {
        static const QStringList pool = {"stone", "water", "lies",  "under", "grey",  "morning",
                                         "light", "along", "quiet", "banks", "where", "reeds"};
        QStringList text;
        for (int index = 0; index < words; ++index)
            text.append(pool[(index * 7 + seed) % pool.size()]);
        return text.join(' ');
    }
    // `words` of filler with `inside` placed after the first `at` of them.
    static QString longText(int words, int at, const QString& inside, int seed = 0) {
        return filler(at, seed) + ' ' + inside + ' ' + filler(words - at, seed + 1);
    }
    void SetUp() override {
        RankingStatement::SetUp();
        save(document("Long tide", {heading("h", "Tides"),
                                    paragraph("a", longText(1400, 1300, "river delta and silt")),
                                    paragraph("b", "silt only")}));
        save(
            document("Long sibling", {heading("h", "Mouths"), paragraph("a", "a delta here"),
                                      paragraph("b", longText(1200, 600, "with silt and marsh", 3)),
                                      heading("k", "Elsewhere"), paragraph("c", "delta again")}));
        save(document("Long and far", paragraphs({longText(3000, 2900, "delta", 5),
                                                  longText(2500, 10, "caf\u00e9 silt", 7)})));
        save(document("Long alone", paragraphs({longText(1100, 50, "river delta silt marsh")})));
        // A word the index and the matcher fold apart, beginning as words of the queries do.
        save(document("Long street",
                      paragraphs({longText(1300, 700, "stra\u00DFe silt delta marsh", 9)})));
    }
};

} // namespace

// The library's words and then `count` words in all, the rest held nowhere: the index's bits of
// a row then take more room, or more than they hold.
Query manyTerms(int count) {
    std::vector<QString> words = {"delta", "silt", "marsh", "reed", "river", "tide"};
    for (int index = int(words.size()); index < count; ++index)
        words.push_back(QString("nowhere") + QChar('a' + index / 26) + QChar('a' + index % 26));
    return terms(words);
}

// Long texts are read only as far as the ranking needs them; the hits, their order, what each
// holds and its text are those of every text read: a long text the ranking had to read, where
// its marks leave the index unsure of it, is given whole in its hit, and what it holds is the
// matcher's (a word folded apart beginning as a term does, which only the matcher takes as it).
TEST_F(LongPassages, RankAsIfEveryTextWereRead) {
    int compared = 0;
    for (const Query& query :
         {terms({"delta", "silt"}), terms({"delta"}), terms({"silt", "cafe"}),
          terms({"marsh", "delta", "reed"}), terms({"river", "tide"}), terms({"strasse", "delta"}),
          terms({"sand", "delta"}), terms({"delta", "strasse", "sand"}),
          phraseWith("strasse silt", {"marsh"}), phraseWith("river delta"),
          phraseWith("river delta", {"silt", "marsh"}), manyTerms(31), manyTerms(32),
          manyTerms(40), manyTerms(63)})
        for (int limit : {1, 2, 3, 4, 5, 8, 40}) {
            compared += expectHitsOfEveryTextRead(*library, query, limit);
        }
    EXPECT_GT(compared, 600);
}

// The ranking stops reading rows once the rest could not change its hits. A passage holding the
// rare word twice outranks every passage that holds both words only because a later, weaker row
// of its section holds the common one: its section's share waits on rows not read yet.
TEST_F(PassageRanking, ARowNotYetReadCanStillLiftItsSection) {
    const auto filler = [](int words) {
        const QStringList pool = {"stone", "water", "grey", "light", "quiet", "banks"};
        QStringList text;
        for (int index = 0; index < words; ++index)
            text.append(pool[index % pool.size()]);
        return text.join(' ');
    };
    for (int index = 0; index < 10; ++index)
        save(document(QString("Back %1").arg(index), paragraphs({"time " + filler(5 + index)})));
    save(document("Mouth", {heading("h", "Part"), paragraph("a", "estuary estuary"),
                            paragraph("b", filler(10) + " time")}));
    for (int index = 0; index < 8; ++index)
        save(
            document(QString("Pair %1").arg(index), paragraphs({"estuary time " + filler(index)})));
    const Query query = terms({"estuary", "time"});
    for (int limit = 1; limit <= 6; ++limit) {
        const auto expected = everyTextRead(*library, query, limit);
        const auto hits = library->passagesAndAbsent(query, Scope::library, limit).hits;
        std::vector<std::int64_t> found, wanted;
        for (const PassageHit& hit : hits)
            found.push_back(hit.id);
        for (const Ranked& hit : expected)
            wanted.push_back(hit.id);
        EXPECT_EQ(found, wanted) << limit;
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().title, "Mouth") << limit;
    }
}

// Where the match is the only condition the best matches are taken apart from SQLite's sort,
// and looked up a share at a time in row id order: the limits cut through runs of equal ranks,
// whose earlier rows SQLite keeps, and the hits, their order and what each holds are those of
// the rows SQLite sorts and joins itself.
TEST_F(RankingStatement, TheMatchesTakenApartAreTheRowsSQLiteSortsFirst) {
    int compared = 0;
    for (const Query& query :
         {terms({"river"}), terms({"river", "silt"}), terms({"delta", "reed", "tide"}),
          phraseWith("river delta"), phraseWith("river delta", {"silt"}), terms({"zebra"})})
        for (int limit : {1, 2, 3, 5, 40}) {
            compared += expectHitsOfEveryTextRead(*library, query, limit);
        }
    EXPECT_GT(compared, 200);
}
