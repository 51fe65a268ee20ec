#include "Import/PDF/PDFPageStages.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <variant>

namespace lumera::PDFImporter {

namespace {

// Pages that may wait between two steps: enough to even out pages of uneven cost, few enough
// that what waits stays small beside what is read.
constexpr std::size_t pagesWaitingBetweenSteps = 16;
// A side that waits is woken only once this many pages are ready for it (or room for as many
// is free): three steps sharing two cores would otherwise wake each other once a page, and
// on a long document of small pages the switches cost as much as a step.
constexpr std::size_t pagesWokenFor = 8;
// The object layer weighs a page in a fifth of the time the text layer takes it: one weigher
// keeps four copies fed, and six already wait for it.
constexpr int copiesOneWeigherFeeds = 4;

// Pages handed from one step's thread to the next, in order. Only the giving side finishes it.
template <class Page> class PageHandOff {
public:
    void give(Page page) {
        std::unique_lock guard(lock_);
        if (waiting_.size() >= pagesWaitingBetweenSteps) {
            giverWaits_ = true;
            room_.wait(guard, [&] { return waiting_.size() + pagesWokenFor <= pagesWaitingBetweenSteps; });
            giverWaits_ = false;
        }
        waiting_.push_back(std::move(page));
        // One giver and one taker, each woken only while it waits.
        if (takerWaits_ && waiting_.size() >= pagesWokenFor) ready_.notify_one();
    }
    // None once the giving side has finished and every page given is taken.
    std::optional<Page> take() {
        std::unique_lock guard(lock_);
        if (waiting_.empty() && !finished_) {
            takerWaits_ = true;
            ready_.wait(guard, [&] { return waiting_.size() >= pagesWokenFor || finished_; });
            takerWaits_ = false;
        }
        if (waiting_.empty()) return std::nullopt;
        std::optional<Page> page(std::move(waiting_.front()));
        waiting_.pop_front();
        if (giverWaits_ && waiting_.size() + pagesWokenFor <= pagesWaitingBetweenSteps) room_.notify_one();
        return page;
    }
    void finish() {
        std::lock_guard guard(lock_);
        finished_ = true;
        ready_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable room_, ready_;
    std::deque<Page> waiting_;
    bool finished_ = false;
    bool giverWaits_ = false;
    bool takerWaits_ = false;
};

// What the copies share: which page each reads next, the document's budget and what was read.
class StagedReading {
public:
    StagedReading(const std::vector<int>& indices, std::size_t copies, ReadingBudget& budget, Deadline deadline)
        : indices_(indices), stretches_(indices.size(), copies), budget_(budget), deadline_(deadline) {}

    ReadingBudget& budget() { return budget_; }
    bool late() const { return std::chrono::steady_clock::now() > deadline_; }

    // The next page `copy` reads; none when all are claimed or time is up.
    std::optional<int> claim(std::size_t copy, int pageCount) {
        for (;;) {
            std::optional<std::size_t> position;
            {
                std::lock_guard guard(lock_);
                position = stretches_.next(copy);
            }
            if (!position || late()) return std::nullopt;
            const int index = indices_[*position];
            if (index >= 0 && index < pageCount) return index;
        }
    }
    void keep(int index, std::optional<PDFPageContent> page) {
        std::lock_guard guard(lock_);
        read_.emplace(index, std::move(page));
    }
    std::map<int, std::optional<PDFPageContent>> taken() { return std::move(read_); }

private:
    const std::vector<int>& indices_;
    PageStretches stretches_;
    ReadingBudget& budget_;
    const Deadline deadline_;
    std::mutex lock_;
    std::map<int, std::optional<PDFPageContent>> read_;
};

// A page that breaks a step is left out like a page that could not be fetched.
void readInTurn(const PDFDocument& document, std::size_t copy, StagedReading& shared) {
    const int pageCount = document.pageCount();
    while (const std::optional<int> index = shared.claim(copy, pageCount)) {
        try {
            PDFDocument::Weighed page = document.weigh(*index, shared.budget());
            if (page.imageCoded)
                shared.keep(*index, std::nullopt);
            else
                shared.keep(*index, PDFDocument::read(document.take(std::move(page))));
        } catch (const std::exception&) {
        }
    }
}

void readTaken(PDFDocument::Taken page, StagedReading& shared) {
    const int index = page.weighed.index;
    try {
        shared.keep(index, PDFDocument::read(std::move(page)));
    } catch (const std::exception&) {
    }
}

// The text layer's step for a weighed page: none for a page begun too late, one coded as an
// image (kept empty) or one whose text layer failed.
template <class TextLayer>
std::optional<PDFDocument::Taken> takeText(const TextLayer& text, PDFDocument::Weighed page,
                                           StagedReading& shared) {
    // A page weighed before the time ran out is still not begun after it.
    if (shared.late()) return std::nullopt;
    if (page.imageCoded) {
        shared.keep(page.index, std::nullopt);
        return std::nullopt;
    }
    try {
        return text.take(std::move(page));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A lone copy's steps: weighing on a thread of its own, the text layer's step on the calling
// thread, and reading its text into lines after it there or, reading apart, on a third.
void readStaged(const PDFDocument& document, StagedReading& shared, bool apart) {
    constexpr std::size_t copy = 0;
    const int pageCount = document.pageCount();
    PageHandOff<PDFDocument::Weighed> weighed;
    PageHandOff<PDFDocument::Taken> taken;
    std::jthread weighing([&] {
        while (const std::optional<int> index = shared.claim(copy, pageCount)) {
            try {
                weighed.give(document.weigh(*index, shared.budget()));
            } catch (const std::exception&) {
            }
        }
        weighed.finish();
    });
    std::jthread reading;
    if (apart)
        reading = std::jthread([&] {
            while (std::optional<PDFDocument::Taken> page = taken.take())
                readTaken(std::move(*page), shared);
        });
    while (std::optional<PDFDocument::Weighed> page = weighed.take()) {
        std::optional<PDFDocument::Taken> text = takeText(document, std::move(*page), shared);
        if (!text) continue;
        if (apart)
            taken.give(std::move(*text));
        else
            readTaken(std::move(*text), shared);
    }
    taken.finish();
}

// Pages weighed on one thread for the text layers of several copies, each copy's pages in its
// own order. The object layer weighs a page in a fifth of the time the text layer takes it, so
// one weigher keeps four copies fed, where a weigher for each copy held an object layer, a heap
// and waiting pages of its own. A page is weighed for a copy only once the copy can take it,
// and only while few of its pages wait: pages are claimed in the order copies take them.
class WeighedForCopies {
public:
    explicit WeighedForCopies(std::size_t copies) : copies_(copies) {}

    // Weighs on `document` until no page is left to claim, then finishes every copy's turn.
    void weigh(const PDFDocument& document, StagedReading& shared) {
        const int pageCount = document.pageCount();
        while (const std::optional<std::size_t> copy = nextCopy()) {
            const std::optional<int> index = shared.claim(*copy, pageCount);
            if (!index) break;
            std::optional<PDFDocument::Weighed> page;
            try {
                page = document.weigh(*index, shared.budget());
            } catch (const std::exception&) {
            }
            if (!page) continue;
            std::lock_guard guard(lock_);
            copies_[*copy].waiting.push_back(std::move(*page));
            ready_.notify_all();
        }
        std::lock_guard guard(lock_);
        finished_ = true;
        ready_.notify_all();
    }
    // Whether a copy opened: one that did not is never given a page.
    void open(std::size_t copy, bool opened) {
        std::lock_guard guard(lock_);
        copies_[copy].state = opened ? State::taking : State::gone;
        room_.notify_one();
    }
    // The next page weighed for `copy`; none once every page is claimed and its own are taken.
    std::optional<PDFDocument::Weighed> take(std::size_t copy) {
        std::unique_lock guard(lock_);
        Copy& mine = copies_[copy];
        ready_.wait(guard, [&] { return !mine.waiting.empty() || finished_; });
        if (mine.waiting.empty()) return std::nullopt;
        std::optional<PDFDocument::Weighed> page(std::move(mine.waiting.front()));
        mine.waiting.pop_front();
        room_.notify_one();
        return page;
    }

private:
    static constexpr std::size_t pagesWaitingForACopy = 3;
    enum class State { opening, taking, gone };
    struct Copy {
        State state = State::opening;
        std::deque<PDFDocument::Weighed> waiting;
    };

    // The copy with the fewest pages waiting among those that can take one, once one has room;
    // none when every copy is gone.
    std::optional<std::size_t> nextCopy() {
        std::unique_lock guard(lock_);
        std::optional<std::size_t> chosen;
        room_.wait(guard, [&] {
            chosen.reset();
            bool opening = false;
            for (std::size_t k = 0; k < copies_.size(); ++k) {
                const Copy& candidate = copies_[k];
                opening = opening || candidate.state == State::opening;
                if (candidate.state != State::taking ||
                    candidate.waiting.size() >= pagesWaitingForACopy)
                    continue;
                if (!chosen || candidate.waiting.size() < copies_[*chosen].waiting.size())
                    chosen = k;
            }
            return chosen ||
                   (!opening && std::none_of(copies_.begin(), copies_.end(), [](const Copy& c) {
                       return c.state == State::taking;
                   }));
        });
        return chosen;
    }

    std::mutex lock_;
    std::condition_variable room_, ready_;
    std::vector<Copy> copies_;
    bool finished_ = false;
};

// One copy's text layer step and its reading into lines, on the pages weighed for it.
template <class TextLayer>
void takeWeighed(const TextLayer& text, std::size_t copy, WeighedForCopies& weighed,
                 StagedReading& shared) {
    while (std::optional<PDFDocument::Weighed> page = weighed.take(copy))
        if (std::optional<PDFDocument::Taken> taken = takeText(text, std::move(*page), shared))
            readTaken(std::move(*taken), shared);
}

// The order in which `copy` would take the pages if it read alone: its own stretch, then the
// others as it helps with them, then the pages it is never given. A copy that numbers its pages
// so keeps, of a long document's tree, about the pages it reads.
std::vector<int> readingOrder(const std::vector<int>& indices, std::size_t copies, std::size_t copy,
                              int pageCount) {
    PageStretches alone(indices.size(), copies);
    std::vector<int> order;
    order.reserve(std::size_t(pageCount));
    std::vector<char> listed(std::size_t(pageCount), 0);
    while (const std::optional<std::size_t> position = alone.next(copy)) {
        const int index = indices[*position];
        if (index < 0 || index >= pageCount || listed[std::size_t(index)]) continue;
        listed[std::size_t(index)] = 1;
        order.push_back(index);
    }
    for (int index = 0; index < pageCount; ++index)
        if (!listed[std::size_t(index)]) order.push_back(index);
    return order;
}

} // namespace

PageStretches::PageStretches(std::size_t positions, std::size_t copies) {
    copies = std::max<std::size_t>(1, copies);
    for (std::size_t k = 0; k < copies; ++k)
        stretches_.push_back({k * positions / copies, (k + 1) * positions / copies});
}

std::optional<std::size_t> PageStretches::next(std::size_t copy) {
    copy = std::min(copy, stretches_.size() - 1);
    if (!stretches_[copy].empty()) return stretches_[copy].next++;
    for (std::size_t k = copy; k-- > 0;)
        if (!stretches_[k].empty()) return --stretches_[k].end;
    for (std::size_t k = copy + 1; k < stretches_.size(); ++k)
        if (!stretches_[k].empty()) return stretches_[k].next++;
    return std::nullopt;
}

ReadingPlan readingPlan(int pages, int cores, int mostCopies, int mostCopiedPages) {
    ReadingPlan plan;
    const int unbounded = std::clamp(cores, 1, std::max(1, mostCopies));
    plan.copies = std::min(unbounded, 1 + mostCopiedPages / std::max(1, pages));
    plan.staged = cores >= 2 * plan.copies && plan.copies <= copiesOneWeigherFeeds;
    plan.readsApart = plan.staged && plan.copies == 1;
    return plan;
}

std::map<int, std::optional<PDFPageContent>> readEachPage(const std::vector<int>& indices,
                                                          const Origin& origin, ReadingPlan plan,
                                                          ReadingBudget& budget, Deadline deadline,
                                                          const PDFDocument* own) {
    if (indices.empty()) return {};
    // Without the caller's copy one is opened first: every copy opens like it, and one that
    // cannot open would leave every other unable to as well.
    std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure> first =
        PDFDocument::Failure::unreadable;
    if (!own) {
        first = PDFDocument::open(origin);
        const auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&first);
        if (!made) return {};
        own = made->get();
    }
    const std::size_t count = std::min(indices.size(), std::size_t(std::max(1, plan.copies)));
    StagedReading shared(indices, count, budget, deadline);
    // The caller's copy, which stays open after the reading, takes the first stretch: its tree
    // stays the smallest. Every other copy numbers the pages in the order it reads them.
    std::vector<std::shared_ptr<const PDFDocument::PageOrder>> orders;
    if (count > 1) {
        std::vector<std::vector<int>> wanted;
        for (std::size_t copy = 1; copy < count; ++copy)
            wanted.push_back(readingOrder(indices, count, copy, own->pageCount()));
        orders = own->pageOrders(origin, wanted);
    }
    const auto orderOf = [&](std::size_t copy) {
        return orders.empty() ? nullptr : orders[copy - 1];
    };

    if (plan.staged && count > 1) {
        // The caller's copy weighs every copy's pages on one thread and takes its own on this
        // one; the others open only a text layer.
        WeighedForCopies weighed(count);
        weighed.open(0, true);
        std::jthread weigher([&] { weighed.weigh(*own, shared); });
        std::vector<std::jthread> copies;
        for (std::size_t copy = 1; copy < count; ++copy) {
            try {
                copies.emplace_back([&, copy] {
                    const std::unique_ptr<PDFTextCopy> text =
                        PDFTextCopy::open(origin, orderOf(copy));
                    weighed.open(copy, text != nullptr);
                    if (text) takeWeighed(*text, copy, weighed, shared);
                });
            } catch (const std::system_error&) {
                weighed.open(copy, false); // no thread for it: the others read its pages
            }
        }
        takeWeighed(*own, 0, weighed, shared);
        copies.clear();
        weigher.join();
        return shared.taken();
    }
    if (plan.staged) {
        readStaged(*own, shared, plan.readsApart);
        return shared.taken();
    }
    const auto work = [&](std::size_t copy) {
        std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure> opened =
            PDFDocument::Failure::unreadable;
        const PDFDocument* document = copy == 0 ? own : nullptr;
        if (!document) {
            opened = PDFDocument::open(origin, *own, orderOf(copy));
            if (auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&opened))
                document = made->get();
        }
        if (document) readInTurn(*document, copy, shared);
    };
    {
        std::vector<std::jthread> copies;
        for (std::size_t copy = 1; copy < count; ++copy)
            copies.emplace_back(work, copy);
        work(0);
    }
    return shared.taken();
}

} // namespace lumera::PDFImporter
