/*
 * Finds earlier reads that resemble the key sentences of the section being read, and picks the one
 * to show. refresh() enters the section's key in looking_ and starts lookUp(), which waits for the
 * store and then moves the key to found_ with its matches; shown() chooses from found_ by strength
 * and by what is on screen. A key in either map holds off a second search, until reset() empties
 * both.
 */
#include "margin/MarginReadBefore.h"

#include "Library/LibraryStore.h"
#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "platform/AwaitedWork.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <algorithm>
#include <set>

namespace lumera {

MarginReadBefore::MarginReadBefore(MarginModel& model) : QObject(&model), model_(&model) {}

// Idea sentences without a value are dropped, so 4, none and 9 give the sentences {4, 9}. Order
// and repeats are kept, and both count when keys are compared.
std::optional<MarginReadBefore::Key> MarginReadBefore::key(const ReadingPlan::Section& section) {
    Key made{section.tokens, {}};
    for (const auto& sentence : section.ideaSentences)
        if (sentence)
            made.sentences.push_back(*sentence);
    if (made.sentences.empty())
        return std::nullopt;
    return made;
}

const ReadingPlan::Section* MarginReadBefore::readingSection() const {
    if (!model_ || model_->display().show() != MarginShow::margin)
        return nullptr;
    ReaderSession* session = model_->session();
    if (!session)
        return nullptr;
    const ReadingPlan::Section* section = session->plan().section(session->position());
    // A section that does not contain the reading position counts as no section.
    return section && section->tokens.contains(session->position()) ? section : nullptr;
}

void MarginReadBefore::refresh() {
    const ReadingPlan::Section* section = readingSection();
    ReaderSession* session = model_ ? model_->session() : nullptr;
    if (!section || session->screen() != ReaderSession::Screen::page)
        return;
    ReaderHost* host = session->host();
    if (!host || host->forgetting())
        return;
    const auto key = this->key(*section);
    if (!key || found_.count(*key) || looking_.count(*key))
        return;
    const ReadingPlan& plan = session->plan();
    std::vector<ReadBefore::Sentence> sentences;
    std::set<int> seen;
    for (const int index : key->sentences) {
        // Indices outside the plan and repeats are left out of the search, though the key keeps
        // them: 4, 4 and 99 in a plan of 50 sentences search for sentence 4 once.
        if (index < 0 || index >= int(plan.sentences.size()) || !seen.insert(index).second)
            continue;
        sentences.push_back({index, plan.text(plan.sentences[std::size_t(index)])});
    }
    MarginTask task;
    // Entered before the task begins, so that another refresh() finds the key taken and reset()
    // has a task to cancel.
    looking_.emplace(*key, task);
    QPointer<MarginReadBefore> self(this);
    task.begin([self, key = *key, sentences, open = session->item().document](MarginTask task) -> QCoro::Task<> {
        co_await lookUp(self, key, sentences, open, task);
    });
}

QCoro::Task<> MarginReadBefore::lookUp(QPointer<MarginReadBefore> self, Key key,
                                       std::vector<ReadBefore::Sentence> sentences, Document open,
                                       MarginTask task) {
    ReaderSession* session = self->model_ ? self->model_->session() : nullptr;
    ReaderHost* host = session ? session->host() : nullptr;
    if (!host) {
        // Nothing was searched, so the key is taken out and a later refresh() can try again.
        self->looking_.erase(key);
        co_return;
    }
    std::vector<ReadBefore> matches;
    try {
        matches = co_await storeWork(self,
            host->store(), QThread::LowPriority,
            [](LibraryStore& store, std::vector<ReadBefore::Sentence> sentences, Document open) {
                return store.readBefore(sentences, open);
            },
            sentences, open);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // A failing search shows nothing and is not tried again until the library changes.
    }
    // A cancelled lookup leaves looking_ alone: reset() has already emptied it, and an entry under
    // this key may by now belong to a newer lookup.
    if (!self || task.isCancelled())
        co_return;
    self->looking_.erase(key);
    self->found_[key] = std::move(matches);
    emit self->changed();
}

void MarginReadBefore::reset() {
    for (const auto& [key, task] : looking_)
        task.cancel();
    looking_.clear();
    if (found_.empty())
        return;
    found_.clear();
    emit changed();
}

std::optional<std::pair<ReadBefore, WordRange>> MarginReadBefore::shown() const {
    const ReadingPlan::Section* section = readingSection();
    if (!section)
        return std::nullopt;
    const auto key = this->key(*section);
    const auto found = key ? found_.find(*key) : found_.end();
    if (found == found_.end())
        return std::nullopt;
    // Sorting a copy leaves found_ in the store's order, and the stable sort keeps that order
    // among matches of equal strength.
    std::vector<ReadBefore> ordered = found->second;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReadBefore& a, const ReadBefore& b) { return a.strength > b.strength; });
    // The model and its session exist here, because readingSection() returned a section.
    const ReadingPlan& plan = model_->session()->plan();
    const auto visible = model_->page().visibleTokens();
    if (!model_->page().layout() || !visible)
        return std::nullopt;
    for (const ReadBefore& match : ordered) {
        const auto words = wordRange(plan, match.sentence);
        // The upper bound is exclusive, while words->last is the sentence's last word. With tokens
        // 100 to 200 visible, a sentence at 195 to 210 counts and one at 200 to 220 does not.
        if (words && words->first < visible->upper && words->last >= visible->lower)
            return std::make_pair(match, *words);
    }
    return std::nullopt;
}

} // namespace lumera
