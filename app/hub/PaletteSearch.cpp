#include "hub/PaletteSearch.h"

#include "Library/LibraryStore.h"

#include <QFutureWatcher>

namespace lumera {

PaletteSearch::PaletteSearch(std::function<LibraryStore*()> store,
                             std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), store_(std::move(store)), report_(std::move(report)) {}

PaletteSearch::~PaletteSearch() = default;

std::optional<std::vector<QUuid>> PaletteSearch::found(const QString& text) {
    const auto known = answers_.constFind(text);
    if (known != answers_.constEnd())
        return *known;
    if (!store_ || !store_())
        return std::vector<QUuid>();
    if (running_) {
        if (*running_ != text)
            wanted_ = text;
    } else {
        start(text);
    }
    return std::nullopt;
}

void PaletteSearch::start(const QString& text) {
    LibraryStore* store = store_();
    running_ = text;
    const quint64 generation = generation_;
    // Searched on the store's queue from the thread pool. The watcher belongs to this
    // object, so an answer that comes after the palette went is dropped with it.
    auto* watcher = new QFutureWatcher<std::vector<QUuid>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, text, generation] {
        watcher->deleteLater();
        std::vector<QUuid> ids;
        try {
            ids = watcher->future().result();
        } catch (const std::exception& error) {
            // A failure reads as no match once it was reported.
            if (report_)
                report_(QString::fromUtf8(error.what()));
        }
        finish(text, ids, generation);
    });
    watcher->setFuture(store->off(QThread::HighPriority, [text](LibraryStore& library) {
        return library.search(text);
    }));
}

void PaletteSearch::finish(const QString& text, const std::vector<QUuid>& ids,
                           quint64 generation) {
    running_.reset();
    if (generation == generation_)
        keep(text, ids);
    // The latest text typed while this one ran goes next.
    if (wanted_) {
        const QString next = *std::exchange(wanted_, std::nullopt);
        if (!answers_.contains(next))
            start(next);
    }
    emit answered(text);
}

void PaletteSearch::keep(const QString& text, std::vector<QUuid> ids) {
    if (!answers_.contains(text))
        order_.append(text);
    answers_.insert(text, std::move(ids));
    while (order_.size() > answersKept)
        answers_.remove(order_.takeFirst());
}

void PaletteSearch::clear() {
    answers_.clear();
    order_.clear();
    wanted_.reset();
    ++generation_;
}

} // namespace lumera
