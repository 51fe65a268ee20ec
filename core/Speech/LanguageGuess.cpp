/*
 * Guesses the language of a text in two stages. Letters are first counted by script, and the
 * script with the most letters decides; for many scripts that already settles the code. Cyrillic
 * and Han also depend on flags gathered during the count, and Latin text goes on to a second stage
 * that scores its words against lists of short words. Those lists are built once, on first use,
 * and only read afterwards.
 */
#include "Speech/LanguageGuess.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <array>
#include <map>

namespace lumera {

namespace {

struct Words {
    const char* language;
    QSet<QString> words;
};

// The commonest short words of the languages written in Latin letters that a text is most
// likely to be in; words shared by two languages count for both.
const std::vector<Words>& latinWords() {
    static const std::vector<Words> lists = [] {
        // The order of the rows matters: latinLanguage() lets the earlier row win a tie.
        const std::array<std::pair<const char*, const char*>, 10> raw{{
            {"en", "the and of to is in that it was for with as are be this have not you he on"},
            {"de", "der die das und ist nicht ein eine zu den mit sich auf dem des ich sie es wir"},
            {"fr", "le la les et est une des du que qui dans pour pas sur au il elle nous vous ce"},
            {"es", "el la los las y es una del que en por con para como pero se su lo muy"},
            {"it", "il lo la gli le e è una del che di per con non sono questo della anche come"},
            {"pt", "o a os as e é um uma do da que em para com não se mais como dos"},
            {"nl", "de het een en is van dat niet zijn op te met voor ook maar er dit ik"},
            {"sv", "och att det som en på är av för med till den inte har om jag ett"},
            {"pl", "i w nie na się że z do jest to jak ale co tak po od za"},
            {"da", "og at det er en til på af med for ikke har som den jeg de et"},
        }};
        std::vector<Words> made;
        for (const auto& [language, words] : raw) {
            Words list{language, {}};
            for (const QString& word : QString::fromUtf8(words).split(QLatin1Char(' ')))
                list.words.insert(word);
            made.push_back(std::move(list));
        }
        return made;
    }();
    return lists;
}

std::optional<QString> latinLanguage(const QString& text) {
    // Splitting at runs of non-letters drops digits and punctuation, so "It's" becomes "it" and
    // "s", and the lower-cased words can match the lists.
    const QStringList words =
        text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts);
    std::optional<QString> best;
    int bestHits = 0;
    for (const Words& list : latinWords()) {
        int hits = 0;
        // Each occurrence counts, not each distinct word: "la casa es la mia" scores 3 for es (la,
        // es, la) but 2 for fr and for it.
        for (const QString& word : words)
            hits += list.words.contains(word) ? 1 : 0;
        // Strictly more hits are needed to replace the best, so "la" alone stays with fr, the
        // first list that holds it, and a text without a hit leaves no language.
        if (hits > bestHits) {
            bestHits = hits;
            best = QString::fromLatin1(list.language);
        }
    }
    return best;
}

} // namespace

std::optional<QString> LanguageGuess::dominant(const QString& text) {
    std::map<QChar::Script, int> letters;
    bool kana = false;
    bool ukrainian = false;
    // Working on code points counts a letter outside the 16-bit range once, not as two surrogates.
    for (const uint code : text.toUcs4()) {
        if (!QChar::isLetter(code))
            continue;
        const QChar::Script script = QChar::script(code);
        ++letters[script];
        // Both flags stay set once a single letter has raised them, however long the text is.
        kana = kana || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
        ukrainian = ukrainian || code == 0x0454 || code == 0x0456 || code == 0x0457 || code == 0x0491;
    }
    if (letters.empty())
        return std::nullopt;
    QChar::Script dominant = letters.begin()->first;
    // The map runs in the order of the script values, so with equal counts the lower value stays.
    // The lookup adds no entry while the loop runs, as the key is known to be there.
    for (const auto& [script, count] : letters)
        if (count > letters[dominant])
            dominant = script;
    switch (dominant) {
    case QChar::Script_Latin: return latinLanguage(text);
    case QChar::Script_Cyrillic: return ukrainian ? QStringLiteral("uk") : QStringLiteral("ru");
    case QChar::Script_Greek: return QStringLiteral("el");
    case QChar::Script_Arabic: return QStringLiteral("ar");
    case QChar::Script_Hebrew: return QStringLiteral("he");
    // Japanese often has more Han letters than kana: 6 Han, 3 Hiragana and 2 Katakana make Han
    // dominant, and the kana flag still gives "ja".
    case QChar::Script_Han: return kana ? QStringLiteral("ja") : QStringLiteral("zh");
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana: return QStringLiteral("ja");
    case QChar::Script_Hangul: return QStringLiteral("ko");
    case QChar::Script_Devanagari: return QStringLiteral("hi");
    case QChar::Script_Thai: return QStringLiteral("th");
    default: return std::nullopt;
    }
}

} // namespace lumera
