// The store's passage search: a query, then its looser forms while the result is a miss.
#include "Library/LibraryStore.h"

namespace lumera {

namespace {

bool isSettled(const PassageResult& result) {
    if (result.hits.empty()) return false;
    const bool hasWords = !result.query.terms.empty() || !result.query.phrases.empty();
    return !hasWords || result.hits.front().match >= PassageSearch::closeMatch;
}

// The asked query, then its looser forms while the result is a miss; a better one replaces it.
PassageResult widened(LibraryDatabase& database, const PassageSearch::Query& query,
                      PassageSearch::Scope scope, int limit) {
    LibraryDatabase::TermCounts counts;
    LibraryDatabase::RankedPassages first =
        database.passagesAndAbsent(query, scope, limit, &counts);
    PassageResult result{query, std::move(first.hits), scope, {}, {}};
    std::optional<std::vector<QString>> absent = std::move(first.absent);
    for (const PassageSearch::Wider& candidate : PassageSearch::wider(query, scope)) {
        if (isSettled(result)) continue;
        LibraryDatabase::RankedPassages tried =
            database.passagesAndAbsent(candidate.query, candidate.scope, limit, &counts);
        if (tried.hits.empty()) continue;
        if (!result.hits.empty() && !(tried.hits.front().match > result.hits.front().match))
            continue;
        result.query = candidate.query;
        result.hits = std::move(tried.hits);
        result.widened = candidate.widened;
        absent = std::move(tried.absent);
    }
    result.absent =
        absent ? std::move(*absent) : database.termWeights(result.query, &counts).absent;
    return result;
}

} // namespace

std::optional<PassageResult> LibraryStore::searchPassages(const QString& question,
                                                          PassageSearch::Scope scope, int limit,
                                                          Date now, const Calendar& calendar) {
    std::optional<PassageSearch::Query> query = PassageSearch::query(question, now, calendar);
    if (!query) return std::nullopt;
    return withDatabase([&](LibraryDatabase& database) {
        // One read transaction for every try, so the counts behind the term weights are read
        // once and every try sees the same index.
        return database.connection().read([&] { return widened(database, *query, scope, limit); });
    });
}

std::vector<PassageHit> LibraryStore::passages(const QUuid& document, int block, int reach) {
    return withDatabase(
        [&](LibraryDatabase& database) { return database.passages(document, block, reach); });
}

} // namespace lumera
