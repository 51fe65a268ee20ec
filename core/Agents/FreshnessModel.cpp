/*
 * Checks whether what a document cites or rests on has changed since, without holding up the
 * caller. The two coroutines first turn away documents that need no check, then start the work
 * through the store's off() at low priority and await its future. The work itself lies in plain
 * functions that own copies of what they need, so the coroutines only pass values in and the
 * answer out. The store is held by reference and has to outlive every check that was started.
 */
#include "Agents/FreshnessModel.h"

#include "Library/LibraryStore.h"
#include "Pages/Citations/CitationFreshness.h"

#include <QCoroFuture>

namespace lumera {

// Two passes fill one result: the citations are checked against the page's path first, then
// apply() adds what the store's lookup tells about the same claims. The second pass needs the
// result of the first, so the order is fixed.
PageFreshness FreshnessModel::checkClaimsHere(const std::vector<Claim>& claims,
                                              const GeneratedPage& page, LibraryStore& store) {
    PageFreshness result = CitationFreshness::check(claims, page.path);
    result.apply(claims, store.sourceLookup());
    return result;
}

QFuture<PageFreshness> FreshnessModel::checkClaims(std::vector<Claim> claims, GeneratedPage page,
                                                   LibraryStore& store) {
    // The claims and the page move into the closure because the work may run after this call has
    // returned. The inner `store` is the one off() hands to the work, and it hides the parameter
    // of the same name.
    return store.off(QThread::LowPriority,
                     [claims = std::move(claims), page = std::move(page)](LibraryStore& store) {
                         return checkClaimsHere(claims, page, store);
                     });
}

namespace {

// Set up outside the coroutines: GCC 12 mishandles lambdas that capture a coroutine's
// parameters.
QFuture<std::optional<SourceFreshness::State>> checkSource(LibraryStore& store,
                                                           const Source& source,
                                                           const QUuid& id) {
    return store.off(QThread::LowPriority,
                     [source, id](LibraryStore& store) -> std::optional<SourceFreshness::State> {
                         try {
                             if (!store.isReliedOn(id)) return std::nullopt;
                         } catch (const std::exception&) {
                             // A store that cannot answer gives the same none as a document
                             // nothing relies on, so the source is not checked and the error does
                             // not reach the awaiting caller.
                             return std::nullopt;
                         }
                         return SourceFreshness::check(source);
                     });
}

} // namespace

QCoro::Task<std::optional<PageFreshness>> FreshnessModel::freshness(Document document) {
    if (!document.generated || !document.claims || document.claims->empty())
        co_return std::nullopt;
    // `document` is the coroutine's own copy, so its parts can be moved out. The test above has
    // made sure that both optionals hold a value before they are dereferenced.
    auto pending = checkClaims(std::move(*document.claims), std::move(*document.generated), store_);
    PageFreshness result = co_await pending;
    co_return result;
}

QCoro::Task<std::optional<SourceFreshness::State>> FreshnessModel::sourceState(Source source,
                                                                              QUuid id) {
    if (source.kind != Source::Kind::file && source.kind != Source::Kind::web)
        co_return std::nullopt;
    auto pending = checkSource(store_, source, id);
    auto result = co_await pending;
    co_return result;
}

} // namespace lumera
