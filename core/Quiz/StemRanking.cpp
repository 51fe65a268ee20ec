/*
 * Splits text into word stems and ranks passages by the number of distinct stems they share with a
 * question. Both sides go through the same stemming, so different forms of a word can match.
 */
#include "Quiz/StemRanking.h"

#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"

#include <QSet>
#include <algorithm>

namespace lumera::MarginAsk {

namespace {

constexpr qsizetype shortestWord = 3;

QSet<QString> stemSet(const QString& text) {
    const std::vector<QString> list = stems(text);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

std::vector<QString> stems(const QString& text) {
    std::vector<QString> result;
    // Whole code points, so a character outside the basic plane counts once towards the length
    // rather than as two surrogates.
    const QList<uint> points = text.toLower().toUcs4();
    QString word;
    qsizetype length = 0;
    auto finish = [&] {
        if (length >= shortestWord && !PassageSearch::stopWords().contains(word))
            result.push_back(PorterStemmer::stem(word));
        word.clear();
        length = 0;
    };
    for (uint point : points) {
        if (QChar::isLetterOrNumber(char32_t(point))) {
            word.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1));
            ++length;
        } else {
            finish();
        }
    }
    // Text that ends in a word has no separator after it, so the last word is flushed here.
    finish();
    return result;
}

std::vector<PassageHit> ranked(const std::vector<PassageHit>& passages, const QString& text) {
    const QSet<QString> wanted = stemSet(text);
    if (wanted.isEmpty()) return {};
    std::vector<std::pair<qsizetype, const PassageHit*>> counted;
    for (const PassageHit& passage : passages) {
        qsizetype shared = (stemSet(passage.text) & wanted).size();
        if (shared > 0) counted.emplace_back(shared, &passage);
    }
    // Shared counts of 1, 3, 0 and 3 give the second, fourth and first passage; the third was not
    // added above.
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<PassageHit> result;
    for (const auto& [count, passage] : counted)
        result.push_back(*passage);
    return result;
}

} // namespace lumera::MarginAsk
