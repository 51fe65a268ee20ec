#include "Library/Search/ReadBefore.h"

#include "Model/Graphemes.h"
#include "Reading/ReadingPlan.h"
#include "Reading/SentenceSegmenter.h"

namespace lumera {

namespace {

// Double quotation marks would make the sentence a phrase search; its words are wanted.
bool isDoubleQuote(QChar character) {
    switch (character.unicode()) {
    case 0x0022: // "
    case 0x201C: // left double quotation mark
    case 0x201D: // right double quotation mark
    case 0x201E: // low double quotation mark
    case 0x00AB: // left guillemet
    case 0x00BB: // right guillemet
        return true;
    default:
        return false;
    }
}

} // namespace

bool ReadBefore::Best::qualifies() const {
    return share >= leastShare && words >= fewestTerms;
}

QString ReadBefore::id() const {
    return QString("%1/%2/%3").arg(sentence).arg(JsonCoding::uuidText(document)).arg(block);
}

std::optional<PassageSearch::Query> ReadBefore::query(const QString& text, Date now,
                                                      const Calendar& calendar) {
    QString unquoted = text;
    for (QChar& character : unquoted)
        if (isDoubleQuote(character)) character = QLatin1Char(' ');
    std::optional<PassageSearch::Query> made = PassageSearch::query(unquoted, now, calendar);
    // A text without one meaningful word comes back as a single phrase.
    if (!made || !made->phrases.empty() || int(made->terms.size()) < fewestTerms)
        return std::nullopt;
    // A date named in the sentence must not restrict where its like is looked for.
    made->interval.reset();
    made->dateWords.reset();
    return made;
}

std::optional<ReadBefore::Best> ReadBefore::best(const QString& passage,
                                                 PassageSearch::Matcher& matcher,
                                                 const std::vector<double>& weights) {
    double sum = 0;
    for (double weight : weights)
        sum += weight;
    if (!(sum > 0)) return std::nullopt;
    std::optional<Best> best;
    SentenceSegmenter segmenter;
    for (const TextRange& range : segmenter.ranges(passage)) {
        const QString sentence = passage.mid(range.location, range.length).trimmed();
        if (sentence.isEmpty() || Graphemes::count(sentence) > longestQuote) continue;
        const std::vector<bool> found = matcher.found(sentence);
        double share = 0;
        int words = 0;
        for (std::size_t term = 0; term < weights.size() && term < found.size(); ++term) {
            if (!found[term]) continue;
            share += weights[term];
            ++words;
        }
        share /= sum;
        // On equal shares the earlier sentence stays.
        if (share > (best ? best->share : 0)) best = Best{sentence, share, words};
    }
    return best;
}

std::vector<std::pair<int, int>> ReadBefore::blockTokens(const Document& document) {
    const ReadingPlan plan(document, ReadingPlan::Options{}, false);
    std::vector<std::pair<int, int>> ranges(document.blocks.size(), {0, 0});
    std::vector<bool> seen(document.blocks.size(), false);
    for (const ReadingPlan::Token& token : plan.tokens) {
        if (token.block < 0 || std::size_t(token.block) >= ranges.size()) continue;
        std::pair<int, int>& range = ranges[std::size_t(token.block)];
        const int index = plan.indexOf(token);
        if (!seen[std::size_t(token.block)]) range.first = index;
        seen[std::size_t(token.block)] = true;
        range.second = index + 1;
    }
    return ranges;
}

} // namespace lumera
