/*
 * Follows citations from written pages back to their library documents and refreshes what open
 * tabs show about their sources. The methods are coroutines that read the store off the main
 * thread and then act on the tabs the opening model lists. This object or a tab can go away during
 * a wait, so guarded pointers are tested and tabs are looked up afresh before results are applied.
 * A freshness check works on a document taken from the tab beforehand.
 */
#include "pages/WrittenPages.h"

#include "Agents/FreshnessModel.h"
#include "Platform/OwnedWait.h"
#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"

#include <QPointer>
#include <algorithm>

namespace lumera {

WrittenPages::WrittenPages(Around around, QObject* parent)
    : QObject(parent), around_(std::move(around)) {}

WrittenPages::~WrittenPages() = default;

FreshnessModel& WrittenPages::freshness() {
    // Callers go through this method rather than the member, which is null until the first call.
    if (!freshness_) freshness_ = std::make_unique<FreshnessModel>(around_.store);
    return *freshness_;
}

// The store is read off the main thread and awaited, so the window never waits on its queue.
QCoro::Task<> WrittenPages::openSource(SourceRef source) {
    if (!source.passage || !source.passage->document) co_return;
    const QUuid id = *source.passage->document;
    const QString blockID = source.passage->block;
    std::optional<int> block;
    try {
        // The citation names its block by id, but a tab scrolls by position, so the id is turned
        // into an index here: the third block gives 2. A missing document or block gives nothing,
        // and so does a failed read, which the catch below swallows.
        block = co_await onStore(
            [](LibraryStore& store, auto id, auto blockID) -> std::optional<int> {
                const auto stored = store.loadEntry(id);
                if (!stored) return std::nullopt;
                const auto& blocks = stored->document.blocks;
                const auto found =
                    std::find_if(blocks.begin(), blocks.end(),
                                 [&](const Block& each) { return each.id == blockID; });
                if (found == blocks.end()) return std::nullopt;
                return int(found - blocks.begin());
            },
            id, blockID);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
    }
    if (!block) co_return;
    QPointer<WrittenPages> model(this);
    auto loading = around_.library.entry(id);
    const auto entry = co_await loading;
    if (!model || !entry) co_return;
    co_await around_.opening.open(*entry, true);
    if (!model) co_return;
    // Asked for only after the open has finished, since the tab may not have existed before. The
    // list can still be empty.
    const auto open = around_.opening.tabs(id);
    if (!open.empty()) open.front()->goToBlock(*block);
}

namespace {

// Compares the pointer without following it, so it can be asked about a tab that has since been
// deleted.
bool stillOpen(const OpeningModel& opening, const QUuid& page, ReaderTab* tab) {
    const auto open = opening.tabs(page);
    return std::find(open.begin(), open.end(), tab) != open.end();
}

// The freshness of the page a tab holds now: none without provenance or claims.
QCoro::Task<std::optional<PageFreshness>> recheck(LibraryStore& store, Document document) {
    if (!document.generated || !document.claims || document.claims->empty())
        co_return std::nullopt;
    // The document is this coroutine's own copy, so its claims and provenance can be moved out
    // without touching the tab's.
    auto checking = FreshnessModel::checkClaims(std::move(*document.claims),
                                                std::move(*document.generated), store);
    PageFreshness result = co_await owned(noOwner, checking);
    co_return result;
}

} // namespace

QCoro::Task<> WrittenPages::repointPages(QString from, QString to) {
    QPointer<WrittenPages> model(this);
    std::vector<QUuid> pages;
    try {
        pages = co_await storeWork(this,
            around_.store, QThread::HighPriority,
            [](LibraryStore& store, auto from) { return store.pages(from); }, from);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
    }
    // If the page list could not be read it is empty, and nothing is repointed.
    for (const QUuid& page : pages) {
        if (!model) co_return;
        // The page is repointed before its tabs are checked.
        auto repointing = around_.library.repointPage(page, to);
        co_await repointing;
        if (!model) co_return;
        // A tab closed while an earlier one was checked is left alone.
        for (ReaderTab* tab : around_.opening.tabs(page)) {
            if (!stillOpen(around_.opening, page, tab)) continue;
            auto checking = recheck(around_.store, tab->item().document);
            auto freshness = co_await checking;
            if (!model) co_return;
            // Asked again because the tab may have closed during the check; the pointer must not
            // be used before this test.
            if (stillOpen(around_.opening, page, tab)) tab->setFreshness(std::move(freshness));
        }
    }
}

QCoro::Task<> WrittenPages::checkOpened(QUuid document) {
    QPointer<WrittenPages> model(this);
    const auto open = around_.opening.tabs(document);
    if (open.empty()) co_return;
    // A copy, because the tab may close during the waits while both checks still need the
    // document.
    const Document opened = open.front()->item().document;
    auto checking = freshness().freshness(opened);
    auto pageFreshness = co_await checking;
    if (!model) co_return;
    // The result goes to the first tab showing the document now, which need not be the one it was
    // read from.
    if (const auto now = around_.opening.tabs(document); !now.empty())
        now.front()->setFreshness(std::move(pageFreshness));
    // Runs after the freshness is shown, so that result does not wait for this one.
    auto asking = freshness().sourceState(opened.source, opened.id);
    auto sourceState = co_await asking;
    if (!model) co_return;
    if (const auto now = around_.opening.tabs(document); !now.empty())
        now.front()->setSourceState(std::move(sourceState));
}

} // namespace lumera
