// The stemmer against SQLite's own porter tokenizer: the passage index stems with one and the
// matcher with the other, so they must agree on the words both take (3 to 64 ASCII letters and
// digits).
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

// The words whose stem here is not the porter tokenizer's, as "word -> ours / its"; fails the
// test where the tokenizer did not give each word one stem.
QStringList disagreementsWithSQLite(const QStringList& words) {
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
    return disagreements;
}

} // namespace

TEST(PorterStemmerOracle, AgreesWithSQLitePorterTokenizer) {
    const QStringList words = englishWords();
    ASSERT_GT(words.size(), 1000);
    const QStringList disagreements = disagreementsWithSQLite(words);
    EXPECT_TRUE(disagreements.isEmpty()) << disagreements.mid(0, 20).join(", ").toStdString();
}

// A digit is a consonant to both: words mixing letters and digits ("mp3s", "x86ing", "utf8ed")
// stem alike, so the index tells what a text of them holds.
TEST(PorterStemmerOracle, AgreesWithSQLiteOnWordsOfLettersAndDigits) {
    const QStringList english = englishWords();
    ASSERT_GT(english.size(), 1000);
    QStringList words = {"mp3s", "mp3", "x86ing", "utf8ed", "b2ies", "a1y", "a1ying", "i386",
                         "s390x", "h264ational", "k8sization", "v2ement", "py3ness", "l10n",
                         "i18nize", "e2e", "3des", "2nd", "a1ss", "b4eed", "c0ll", "d9bl"};
    // Digits at the start, in the middle, before the suffix and at the end of real words.
    for (qsizetype index = 0; index < english.size(); index += 3) {
        const QString& word = english[index];
        const QString digit = QString::number(index % 10);
        const qsizetype middle = word.size() / 2;
        words << digit + word << word.left(middle) + digit + word.mid(middle) << word + digit
              << word.left(word.size() - 1) + digit;
        if (word.size() > 4) words << word.left(1) + digit + word.mid(2);
    }
    words.removeDuplicates();
    const QStringList disagreements = disagreementsWithSQLite(words);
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
