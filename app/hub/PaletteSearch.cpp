#include "hub/PaletteSearch.h"

#include "Library/LibraryStore.h"
#include "Model/Error.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QPointer>

namespace lumera {

namespace {

// One search: awaited off the main thread, answered on it. A failure reads as no match
// after it was reported.
QCoro::Task<> runSearch(QPointer<PaletteSearch> owner, LibraryStore* store, QString text,
                        std::function<void(const QString&, std::vector<QUuid>)> done,
                        std::function<void(const QString&)> report) {
    std::vector<QUuid> ids;
    try {
        ids = co_await store->off(QThread::HighPriority,
                                  [text](LibraryStore& library) { return library.search(text); });
    } catch (const Error& error) {
        if (owner)
            report(QString::fromStdString(error.what()));
    } catch (const std::exception& error) {
        if (owner)
            report(QString::fromUtf8(error.what()));
    }
    if (owner)
        done(text, std::move(ids));
}

} // namespace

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
    QPointer<PaletteSearch> self(this);
    auto done = [self, generation](const QString& searched, std::vector<QUuid> ids) {
        if (!self)
            return;
        self->running_.reset();
        if (generation == self->generation_)
            self->keep(searched, std::move(ids));
        // The latest text typed while this one ran goes next.
        if (self->wanted_) {
            const QString next = *std::exchange(self->wanted_, std::nullopt);
            if (!self->answers_.contains(next))
                self->start(next);
        }
        emit self->answered(searched);
    };
    auto report = [self](const QString& sentence) {
        if (self && self->report_)
            self->report_(sentence);
    };
    runSearch(self, store, text, std::move(done), std::move(report));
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
