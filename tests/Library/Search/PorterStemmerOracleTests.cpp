// The stemmer against SQLite's own porter tokenizer: the passage index stems with one and the
// matcher with the other, so they must agree on the words both take (3 to 64 ASCII letters).
#include "Library/Store/SQLiteDatabase.h"
#include "Reading/PorterStemmer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Every tenth word of the system word list, or the words of the prose fixture without it.
QStringList englishWords() {
    QStringList words;
    QFile list("/usr/share/dict/words");
    if (list.open(QIODevice::ReadOnly)) {
        const QStringList all = QString::fromUtf8(list.readAll()).split('\n');
        for (qsizetype index = 0; index < all.size(); index += 10)
            words.append(all[index]);
    } else {
        QFile prose(LUMERA_FIXTURES_DIR "/reading/four-public-texts.json");
        if (prose.open(QIODevice::ReadOnly))
            words = QString::fromUtf8(prose.readAll()).toLower().split(QRegularExpression("\\W+"));
    }
    const QRegularExpression comparable("^[a-z]{3,64}$");
    QSet<QString> seen;
    QStringList kept;
    for (const QString& word : words)
        if (comparable.match(word).hasMatch() && !seen.contains(word)) {
            seen.insert(word);
            kept.append(word);
        }
    return kept;
}

} // namespace

TEST(PorterStemmerOracle, AgreesWithSQLitePorterTokenizer) {
    const QStringList words = englishWords();
    ASSERT_GT(words.size(), 1000);
    QTemporaryDir folder;
    SQLiteDatabase database(folder.filePath("oracle.sqlite"));
    database.execute("CREATE VIRTUAL TABLE words USING fts5 (word, tokenize = 'porter ascii');"
                     "CREATE VIRTUAL TABLE stems USING fts5vocab (words, 'instance');"
                     "BEGIN");
    for (qsizetype index = 0; index < words.size(); ++index)
        database.run(
            "INSERT INTO words (rowid, word) VALUES (?, ?)",
            {SQLiteDatabase::Value::integer(index), SQLiteDatabase::Value::text(words[index])});
    database.execute("COMMIT");
    int compared = 0;
    QStringList disagreements;
    database.query<int>("SELECT doc, term FROM stems", {}, [&](const SQLiteDatabase::Row& row) {
        const QString word = words.value(row.integer(0));
        const QString expected = row.text(1).value_or(QString());
        if (PorterStemmer::stem(word) != expected)
            disagreements.append(word + " -> " + PorterStemmer::stem(word) + " / " + expected);
        ++compared;
        return std::optional<int>();
    });
    EXPECT_EQ(compared, words.size());
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.mid(0, 20).join(", ").toStdString();
}

// The passage matcher passes over words whose first letter starts none of the wanted stems.
TEST(PorterStemmerOracle, AStemStartsWithItsWordsFirstLetter) {
    QStringList words = englishWords();
    words << "ies"
          << "ating"
          << "bling"
          << "izing"
          << "sses"
          << "eed"
          << "ing"
          << "yes";
    for (const QString& word : words) {
        const QString stem = PorterStemmer::stem(word);
        ASSERT_FALSE(stem.isEmpty()) << word.toStdString();
        EXPECT_EQ(stem.front(), word.front()) << word.toStdString();
    }
}
