/*
 * Answers a search from kept results, or starts one in the background and says nothing is known
 * yet. The path runs from found through start, finish and keep to the signal answered, after which
 * the caller asks found again. At most one search runs and one waits, and a newer text replaces
 * the waiting one.
 */
#include "hub/PaletteSearch.h"

#include "Library/LibraryStore.h"

#include <QFutureWatcher>

namespace lumera {

PaletteSearch::PaletteSearch(std::function<LibraryStore*()> store,
                             std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent), store_(std::move(store)), report_(std::move(report)) {}

PaletteSearch::~PaletteSearch() = default;

std::optional<std::vector<QUuid>> PaletteSearch::found(const QString& text, int most) {
    const auto answer = answers_.constFind(text);
    // An answer asked for 20 ids that brought 7 also serves a question for 50, since it holds
    // every match.
    if (answer != answers_.constEnd() && answer->serves(most)) {
        std::vector<QUuid> ids = answer->ids;
        if (int(ids.size()) > most) ids.resize(std::size_t(most));
        return ids;
    }
    // An empty list, not nullopt: no search starts, so no signal would ever end the wait.
    if (!store_ || !store_())
        return std::vector<QUuid>();
    const Asked asked{text, most};
    if (running_) {
        // The same text for as many ids is already on its way and need not wait again.
        if (running_->text != text || running_->most < most)
            wanted_ = asked;
    } else {
        start(asked);
    }
    return std::nullopt;
}

bool PaletteSearch::known(const Asked& asked) const {
    const auto answer = answers_.constFind(asked.text);
    return answer != answers_.constEnd() && answer->serves(asked.most);
}

void PaletteSearch::start(const Asked& asked) {
    LibraryStore* store = store_();
    running_ = asked;
    const quint64 generation = generation_;
    // Searched on the store's queue from the thread pool. The watcher belongs to this
    // object, so an answer that comes after the palette went is dropped with it.
    auto* watcher = new QFutureWatcher<std::vector<QUuid>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, asked, generation] {
        // Deleted later because this runs inside the watcher's own signal.
        watcher->deleteLater();
        std::vector<QUuid> ids;
        try {
            ids = watcher->future().result();
        } catch (const std::exception& error) {
            // A failure reads as no match once it was reported.
            if (report_)
                report_(QString::fromUtf8(error.what()));
        }
        finish(asked, std::move(ids), generation);
    });
    // Set after the connection, so a search that ends at once is still noticed.
    watcher->setFuture(store->off(QThread::HighPriority, [asked](LibraryStore& library) {
        return library.search(asked.text, asked.most);
    }));
}

void PaletteSearch::finish(const Asked& asked, std::vector<QUuid> ids, quint64 generation) {
    running_.reset();
    // If clear ran meanwhile, the numbers differ and the ids are dropped, yet the waiting text
    // still gets its turn.
    if (generation == generation_)
        keep(asked, std::move(ids));
    // The latest text typed while this one ran goes next.
    if (wanted_) {
        const Asked next = *std::exchange(wanted_, std::nullopt);
        // The answer just kept may do: "ab" for 5 ids that found 3 also settles a waiting "ab" for
        // 20.
        if (!known(next))
            start(next);
    }
    emit answered(asked.text);
}

void PaletteSearch::keep(const Asked& asked, std::vector<QUuid> ids) {
    // A replaced answer keeps its old place, so order_ lists each text once.
    if (!answers_.contains(asked.text))
        order_.append(asked.text);
    answers_.insert(asked.text, Answer{asked.most, std::move(ids)});
    while (order_.size() > answersKept)
        answers_.remove(order_.takeFirst());
}

void PaletteSearch::clear() {
    answers_.clear();
    order_.clear();
    wanted_.reset();
    // The running search is not stopped, and running_ stays set, so a new one still waits for it.
    ++generation_;
}

} // namespace lumera
