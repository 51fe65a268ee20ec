/*
 * Decides in two stages whether a source has changed: the coroutine turns away unsuitable kinds,
 * then a low-priority store job asks whether the document is relied on and only then checks the
 * source.
 */
#include "agents/FreshnessModel.h"

#include <QCoroFuture>

namespace lumera {

FreshnessModel::FreshnessModel(LibraryStore& store, QObject* parent)
    : QObject(parent), store_(store) {}

namespace {

using Answer = std::optional<SourceFreshness::State>;

// Set up outside the coroutine: GCC 12 mishandles lambdas that capture a coroutine's
// parameters.
QFuture<Answer> check(LibraryStore& store, const Source& source, const QUuid& id) {
    // Source and id are captured by copy, so the job doesn't depend on the caller's references
    // lasting until it runs.
    return store.off(QThread::LowPriority, [source, id](LibraryStore& store) -> Answer {
        try {
            if (!store.isReliedOn(id)) return std::nullopt;
        } catch (const std::exception&) {
            // A store that throws gives the same empty answer as a document nothing relies on.
            return std::nullopt;
        }
        return SourceFreshness::check(source);
    });
}

} // namespace

QCoro::Task<std::optional<SourceFreshness::State>> FreshnessModel::sourceState(Source source,
                                                                              QUuid id) {
    if (source.kind != Source::Kind::file && source.kind != Source::Kind::web) co_return std::nullopt;
    co_return co_await check(store_, source, id);
}

} // namespace lumera
