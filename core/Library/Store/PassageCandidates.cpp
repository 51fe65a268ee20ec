// The candidates' weighing: the hold of each passage, its section and its document, mixed with
// SQLite's BM25 rank into the final scores.
#include "Library/Store/PassageCandidates.h"

#include "Reading/PorterStemmer.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace lumera::PassageCandidates {

namespace {

constexpr double headingShare = 0.6;
constexpr double rankShare = 0.2;
constexpr double sectionShare = 0.25;
constexpr double documentShare = 0.15;

double weightOf(const ItemFlags& flags, const std::vector<double>& weights) {
    double sum = 0;
    for (std::size_t index = 0; index < flags.size() && index < weights.size(); ++index)
        if (flags[index]) sum += weights[index];
    return sum;
}

// Which items each section or each document holds through any of its passages: one row of
// flags per place.
class HeldByPlace {
public:
    HeldByPlace(std::size_t places, std::size_t items) : items_(items), held_(places * items) {}

    void add(std::size_t place, const ItemFlags& flags) {
        for (std::size_t index = 0; index < flags.size() && index < items_; ++index)
            if (flags[index]) held_[place * items_ + index] = true;
    }
    // Whether a place holds the same items here as in `other`.
    bool same(const HeldByPlace& other, std::size_t place) const {
        return std::equal(held_.begin() + std::ptrdiff_t(place * items_),
                          held_.begin() + std::ptrdiff_t((place + 1) * items_),
                          other.held_.begin() + std::ptrdiff_t(place * items_));
    }
    double weight(std::size_t place, const std::vector<double>& weights) const {
        double sum = 0;
        for (std::size_t index = 0; index < items_ && index < weights.size(); ++index)
            if (held_[place * items_ + index]) sum += weights[index];
        return sum;
    }

private:
    std::size_t items_;
    std::vector<bool> held_;
};

} // namespace

std::vector<QString> itemsOf(const PassageSearch::Query& query) {
    std::vector<QString> items = query.terms;
    items.insert(items.end(), query.phrases.begin(), query.phrases.end());
    return items;
}

// Whether the index's places of the query's phrases tell which items a passage's text holds as
// the matcher would: the expression is the phrases, or else the terms, in order, one phrase each
// (terms beside phrases are told by `itemsExpression`); every item is words of ASCII letters,
// which both stemmers take alike; and each term is a prefix in the expression exactly where the
// matcher takes it as one. Otherwise every text is matched.
bool indexTellsItems(const PassageSearch::Query& query) {
    const bool phrases = !query.phrases.empty();
    const std::vector<QString> items = itemsOf(query);
    if (items.empty() || items.size() > std::size_t(heldTermsMostPhrases)) return false;
    QStringList written;
    for (const QString& phrase : query.phrases)
        written.append(PassageSearch::ftsString(phrase));
    if (query.fts != (phrases ? written.join(QStringLiteral(" AND "))
                              : PassageSearch::termsExpression(query.terms)))
        return false;
    for (std::size_t index = 0; index < items.size(); ++index) {
        const QString& item = items[index];
        const std::vector<QString> words = PassageSearch::words(item);
        if (words.empty()) return false;
        for (const QString& word : words)
            for (QChar unit : word)
                if (unit < QLatin1Char('a') || unit > QLatin1Char('z')) return false;
        if (index >= query.terms.size()) continue;
        // The expression makes a term a prefix by its written length; the matcher a word by its
        // stem's length, and a term of several words always.
        const bool writtenPrefix = PassageSearch::isPrefix(PassageSearch::bare(item));
        const bool matchedPrefix =
            words.size() > 1 || PassageSearch::isPrefix(PorterStemmer::stem(words.front()));
        if (writtenPrefix != matchedPrefix) return false;
    }
    return true;
}

// The first letters of the query's words, where the index tells its items.
std::string startsOf(const PassageSearch::Query& query) {
    std::string starts;
    if (!indexTellsItems(query)) return starts;
    for (const QString& item : itemsOf(query))
        for (const QString& word : PassageSearch::words(item))
            if (starts.find(char(word.front().unicode())) == std::string::npos)
                starts += char(word.front().unicode());
    return starts;
}

// Where the expression holds the query's phrases and terms stand beside them: an expression of
// the same rows whose phrases are the items in order, the terms first, so that the index's
// places tell a text's terms too. Empty where the query's own expression is that already.
QString itemsExpression(const PassageSearch::Query& query) {
    if (query.phrases.empty() || query.terms.empty() || !indexTellsItems(query)) return {};
    return QStringLiteral("(") + PassageSearch::termsExpression(query.terms) +
           QStringLiteral(") AND (") + query.fts + QStringLiteral(")");
}

void weigh(Candidate& candidate, const std::vector<double>& weights, double sum) {
    double own = 0;
    for (std::size_t index = 0; index < candidate.terms.size() && index < weights.size(); ++index)
        if (candidate.terms[index])
            own += weights[index] * (candidate.inText[index] ? 1.0 : headingShare);
    candidate.match = sum > 0 ? weightOf(candidate.terms, weights) / sum : 0;
    candidate.own = sum > 0 ? own / sum : 0;
}

std::vector<std::size_t> scored(const std::vector<Candidate>& candidates,
                                const CandidateReader& reader, const std::vector<double>& weights,
                                double sum) {
    HeldByPlace sections(reader.sectionCount(), weights.size());
    HeldByPlace documents(reader.documentCount(), weights.size());
    for (const Candidate& candidate : candidates) {
        sections.add(candidate.section, candidate.terms);
        documents.add(candidate.documentPlace, candidate.terms);
    }
    double best = 0;
    for (const Candidate& candidate : candidates)
        best = std::min(best, candidate.score);
    std::vector<double> scores;
    scores.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        double section = 0;
        double document = 0;
        if (sum > 0) {
            section = sections.weight(candidate.section, weights) / sum * sectionShare;
            document = documents.weight(candidate.documentPlace, weights) / sum * documentShare;
        }
        scores.push_back(rank + (candidate.own + section + document));
    }
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    return order;
}

int rowsAbove(const std::vector<Candidate>& candidates, const std::vector<double>& weights,
              double sum, int limit, double lastRead) {
    double best = 0;
    for (const Candidate& candidate : candidates)
        best = std::min(best, candidate.score);
    const double everything =
        sum > 0 ? weightOf(ItemFlags(weights.size(), true), weights) / sum : 0;
    const double around = everything * sectionShare + everything * documentShare;
    const double unread = (best < 0 ? lastRead / best * rankShare : 0) + (everything + around);
    // Kept a little low, so that rounding can only send the question on to needsOf.
    const double reach = unread - 1e-9;
    int above = 0;
    for (const Candidate& candidate : candidates) {
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        if (rank + (candidate.own + around) > reach && ++above >= limit) break;
    }
    return above;
}

Needs needsOf(const std::vector<Candidate>& candidates, const CandidateReader& reader,
              const std::vector<double>& weights, double sum, int limit,
              std::optional<double> lastRead) {
    const std::size_t items = weights.size();
    const ItemFlags every(items, true);
    HeldByPlace sectionsLow(reader.sectionCount(), items);
    HeldByPlace sectionsHigh(reader.sectionCount(), items);
    HeldByPlace documentsLow(reader.documentCount(), items);
    HeldByPlace documentsHigh(reader.documentCount(), items);
    double best = 0;
    for (const Candidate& candidate : candidates) {
        // While rows are left, any section or document may yet hold every item.
        const ItemFlags& most = candidate.deferred || lastRead ? every : candidate.terms;
        sectionsLow.add(candidate.section, candidate.terms);
        sectionsHigh.add(candidate.section, most);
        documentsLow.add(candidate.documentPlace, candidate.terms);
        documentsHigh.add(candidate.documentPlace, most);
        best = std::min(best, candidate.score);
    }
    const double everything = sum > 0 ? weightOf(every, weights) / sum : 0;
    std::vector<double> low(candidates.size());
    std::vector<double> high(candidates.size());
    std::vector<bool> settled(candidates.size());
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const Candidate& candidate = candidates[index];
        const double rank = best < 0 ? candidate.score / best * rankShare : 0;
        double lowParts = 0;
        double highParts = 0;
        if (sum > 0) {
            const double ownMost = candidate.deferred ? everything : candidate.own;
            lowParts = candidate.own +
                       sectionsLow.weight(candidate.section, weights) / sum * sectionShare +
                       documentsLow.weight(candidate.documentPlace, weights) / sum * documentShare;
            highParts =
                ownMost + sectionsHigh.weight(candidate.section, weights) / sum * sectionShare +
                documentsHigh.weight(candidate.documentPlace, weights) / sum * documentShare;
        }
        low[index] = rank + lowParts;
        high[index] = rank + highParts;
        settled[index] = !candidate.deferred && sectionsLow.same(sectionsHigh, candidate.section) &&
                         documentsLow.same(documentsHigh, candidate.documentPlace);
    }
    std::vector<std::size_t> order(candidates.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return low[a] > low[b]; });
    double last = -std::numeric_limits<double>::infinity();
    int taken = 0;
    std::vector<int> perDocumentCount(reader.documentCount());
    for (std::size_t index : order) {
        if (taken >= limit) break;
        if (++perDocumentCount[candidates[index].documentPlace] > perDocument) continue;
        if (++taken == limit) last = low[index];
    }
    Needs needs;
    if (lastRead) {
        const double rank = best < 0 ? *lastRead / best * rankShare : 0;
        needs.rows =
            rank + (everything + everything * sectionShare + everything * documentShare) >= last;
    }
    std::vector<bool> waiting(reader.documentCount());
    for (std::size_t index = 0; index < candidates.size(); ++index)
        if (!settled[index] && high[index] >= last) waiting[candidates[index].documentPlace] = true;
    std::vector<bool> unread(reader.documentCount());
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (!candidates[index].deferred) continue;
        unread[candidates[index].documentPlace] = true;
        if (waiting[candidates[index].documentPlace]) needs.texts.push_back(index);
    }
    for (std::size_t place = 0; place < waiting.size(); ++place)
        if (waiting[place] && !unread[place]) needs.blocked = true;
    return needs;
}

} // namespace lumera::PassageCandidates
