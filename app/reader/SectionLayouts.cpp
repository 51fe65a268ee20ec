/*
 * Lays out sections with SectionLayouter, on the thread pool or at once on the caller's thread,
 * and keeps each result by section index. A background request marks its section in waiting_ and
 * remembers the generation; the result is stored only if both still hold when it arrives. Raising
 * the generation is thus how running work is discarded, since it is not cancelled. Nothing can be
 * laid out until update() has set a key.
 */
#include "reader/SectionLayouts.h"

#include "Reading/Layout/SectionLayouter.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrentRun>
#include <cmath>
#include <cstdlib>

namespace lumera {

namespace {

// The session asks for the neighbours of each section it shows; layouts further than this
// from a requested section are forgotten, so only the sections around the reader stay.
constexpr int keptReach = 3;

} // namespace

bool SectionLayouts::update(const Key& key) {
    if (key_ == key)
        return false;
    key_ = key;
    clear();
    return true;
}

void SectionLayouts::clear() {
    laid_.clear();
    waiting_.clear();
    ++generation_;
}

const SectionLayout* SectionLayouts::layout(int section) const {
    const auto found = laid_.find(section);
    return found == laid_.end() ? nullptr : &found->second;
}

void SectionLayouts::request(int section, std::shared_ptr<const ReadingPlan> plan,
                             const BoxText::SentenceMarks& marks) {
    if (!plan || !key_ || section < 0 || section >= int(plan->sections.size()))
        return;
    // Forgetting comes before the early return, so asking for a section already laid out still
    // trims the map: a request for 10 keeps 7 to 13. Pointers to the dropped layouts end here.
    std::erase_if(laid_, [section](const auto& entry) { return std::abs(entry.first - section) > keptReach; });
    if (laid_.count(section) || waiting_.count(section))
        return;
    waiting_.insert(section);
    const int generation = generation_;
    const Key key = *key_;
    QPointer<SectionLayouts> self(this);
    auto* watcher = new QFutureWatcher<SectionLayout>(this);
    connect(watcher, &QFutureWatcher<SectionLayout>::finished, this,
            [self, watcher, section, generation] {
                watcher->deleteLater();
                // layoutNow() takes its section out of waiting_, so a late result cannot overwrite
                // a layout whose pointer was already handed out.
                if (!self || self->generation_ != generation || !self->waiting_.count(section))
                    return;
                self->waiting_.erase(section);
                self->laid_[section] = watcher->result();
                if (self->onLaid)
                    self->onLaid(section);
            });
    // The worker gets its own copies of the key, marks and reported heights, so the main thread
    // may change its own meanwhile.
    watcher->setFuture(QtConcurrent::run([plan = std::move(plan), section, key, marks,
                                          reported = reported_] {
        return SectionLayouter::layout(*plan, section, key.style, key.width, marks, &reported);
    }));
}

const SectionLayout* SectionLayouts::layoutNow(int section, const ReadingPlan& plan,
                                               const BoxText::SentenceMarks& marks) {
    if (!key_ || section < 0 || section >= int(plan.sections.size()))
        return nullptr;
    if (const SectionLayout* laid = layout(section))
        return laid;
    waiting_.erase(section);
    return &(laid_[section] = SectionLayouter::layout(plan, section, key_->style, key_->width,
                                                      marks, &reported_));
}

bool SectionLayouts::report(Block::Embed kind, const QString& source, double width,
                            double height) {
    if (!reported_.set(kind, source, width, height))
        return false;
    // A height for another width waits for that width's layouts.
    if (!key_ || std::floor(key_->width) != std::floor(width))
        return false;
    // Widths match by their whole part: a report at 640.2 counts for a key width of 640.9.
    clear();
    return true;
}

} // namespace lumera
