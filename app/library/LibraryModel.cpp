/*
 * Keeps the in-memory list of summaries in step with the store, whose calls run as awaited work
 * and hand their results back here. Saves, reading records, opening dates and read marks first
 * take a turn from one queue, so they reach the store in order. A single row then enters the list
 * through insert or replace, and a whole list through setItems. The store's read order decides
 * whether a row is newer than what is shown, and a list read overtaken by a change is started
 * again. OwnerGone is rethrown wherever errors are caught, since the handlers after it use the
 * model's members.
 */
#include "library/LibraryModel.h"

#include "Library/DocumentAdding.h"
#include "Library/LibraryStore.h"
#include "Library/Store/LibraryStoreError.h"
#include "Platform/ErrorSentence.h"
#include "Reading/ReadingPlan.h"
#include "platform/AwaitedWork.h"
#include "reader/SectionSizes.h"

#include <QSet>
#include <QTimer>
#include <QtConcurrentRun>
#include <algorithm>

namespace lumera {

namespace {

QSet<QUuid> idsOf(const std::vector<LibrarySummary>& items) {
    QSet<QUuid> ids;
    ids.reserve(qsizetype(items.size()));
    for (const auto& item : items)
        ids.insert(item.id);
    return ids;
}

} // namespace

LibraryModel::LibraryModel(LibraryStore& store, Around around, Sessions sessions)
    : store_(store), around_(std::move(around)), sessions_(std::move(sessions)) {}

LibraryModel::~LibraryModel() {
    stopBackfill();
}

void LibraryModel::setItems(std::vector<LibrarySummary> items) {
    // An equal list emits nothing, so a reload that finds no change causes no work in listeners.
    if (items == *items_) return;
    // Worked out before the old list is replaced. Sets ignore order: going from A, B to B, A emits
    // only itemsChanged, while A, B to A, C emits membersChanged too.
    const bool members = items.size() != items_->size() || idsOf(items) != idsOf(*items_);
    // A new vector, not an assignment into the old one, so holders of sharedItems keep the list
    // they took.
    items_ = std::make_shared<std::vector<LibrarySummary>>(std::move(items));
    emit itemsChanged();
    if (members) emit membersChanged();
}

bool LibraryModel::lists(const QUuid& id) const {
    return std::any_of(items_->begin(), items_->end(),
                       [&](const LibrarySummary& item) { return item.id == id; });
}

QCoro::Task<> LibraryModel::reload() {
    // Taken before the wait: when reloads overlap, only the one started last passes isLatest,
    // whatever order they finish in.
    const LatestRead::Ticket read = summariesRead_.start();
    ++readsUnderway_;
    try {
        auto items = co_await storeWork(this, store_, QThread::NormalPriority,
                                        [](LibraryStore& store) { return store.summaries(); });
        --readsUnderway_;
        if (summariesRead_.isLatest(read)) {
            if (!items.empty()) {
                // The first row's order stands for the whole read. An empty list has none and
                // leaves the mark as it was.
                listReadAt_ = std::max(listReadAt_, items.front().readAt.order);
                // Marks the list read has caught up with no longer matter, as replace compares
                // against the larger of the two. With a list order of 12, rows at 9 and 12 are
                // dropped and one at 14 stays.
                rowReadAt_.removeIf([&](const auto& row) { return row.value() <= listReadAt_; });
            }
            setItems(std::move(items));
        }
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        --readsUnderway_;
        auto error = std::current_exception();
        if (LibraryStoreError::isUnreadableFile(error))
            around_.holdNotice(errorSentence(error));
        else
            around_.report(errorSentence(error));
    }
}

QCoro::Task<LibraryModel::Added> LibraryModel::add(Document document, std::optional<QUuid> project,
                                                   std::optional<AssetFolders> assets) {
    const Date openedAt = around_.clock();
    const auto target = project ? project : around_.currentProject();
    auto adding = DocumentAdding::add(store_, {std::move(document), target, std::move(assets), openedAt},
                                      QThread::NormalPriority);
    const DocumentAdding::Result added = co_await owned(this, adding);
    if (added.twin) {
        // insert doesn't look for duplicates, so a twin that is already listed must not be passed
        // to it.
        if (!lists(added.entry.document.id)) insert(added.summary.value_or(added.entry.summary()));
        co_return Added{added.entry, true};
    }
    // Nothing was stored at this step, so the list and the projects are left alone.
    if (added.failure && added.failure->step == DocumentAdding::Step::findingTwin) {
        around_.report(QStringLiteral("Couldn't read the library: ") +
                       errorSentence(added.failure->error));
        co_return Added{added.entry, false};
    }
    if (added.failure)
        around_.report(QStringLiteral("Couldn't save ") + added.entry.document.title +
                       QStringLiteral(": ") + errorSentence(added.failure->error));
    else
        insert(added.summary.value_or(added.entry.summary()));
    // Comes after the insert, so a caller that resumes finds the document in both the list and its
    // project. A failed save passes through here too and is told apart by `stored`.
    co_await around_.reloadProjects();
    co_return Added{added.entry, added.stored()};
}

QCoro::Task<std::optional<LibraryEntry>> LibraryModel::entry(QUuid id) {
    try {
        auto found = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id);
        if (!found) around_.report(QStringLiteral("Not in the library"));
        co_return found;
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.report(errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<LibraryEntry>> LibraryModel::loadEntry(QUuid id) {
    try {
        // Runs at high priority, where entry uses normal. A missing document gives an empty result
        // silently, but a store error is still reported.
        co_return co_await storeWork(this,
            store_, QThread::HighPriority,
            [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.report(errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<> LibraryModel::save(LibraryEntry entry) {
    // A document forgotten while a tab still shows it is not written back.
    if (!lists(entry.document.id)) co_return;
    // Counted before the turn is taken, so a save still waiting in the queue is included.
    ++savesUnderway_;
    std::optional<LibrarySummary> summary;
    std::exception_ptr failure;
    try {
        // Held to the end of the try block, so the next write starts only after this one has
        // finished or failed.
        const auto turn = co_await writes_.take(this);
        // A forget may have taken the row while the save waited its turn.
        if (lists(entry.document.id))
            summary = co_await storeWork(this,
                store_, QThread::NormalPriority,
                [](LibraryStore& store, auto entry) {
                    // The summary is read in the same store call as the save, so the row that goes
                    // to replace includes what was just written.
                    store.save(entry);
                    return store.summary(entry.document.id);
                },
                entry);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // Kept for later so that the count goes down on success and failure alike before anything
        // is reported.
        failure = std::current_exception();
    }
    --savesUnderway_;
    if (failure)
        around_.report(QStringLiteral("Couldn't save ") + entry.document.title +
                       QStringLiteral(": ") + errorSentence(failure));
    else if (summary)
        replace(*summary);
}

QCoro::Task<std::vector<QUuid>> LibraryModel::search(QString text) {
    try {
        co_return co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto text) { return store.search(text); }, text);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        const QString sentence = errorSentence(std::current_exception());
        // The caller goes on with the empty result before the notice shows.
        QTimer::singleShot(0, this, [report = around_.report, sentence] { report(sentence); });
        // An empty result means either no match or a failed search; only the notice tells them
        // apart.
        co_return std::vector<QUuid>{};
    }
}

// An unfinished document not yet begun wins over one in progress, wherever they stand. With A at
// position 40, then B finished, then C at position 0, the result is C; without C it is A. None
// when no other document is unfinished.
std::optional<LibrarySummary> LibraryModel::next(const QUuid& after) const {
    std::optional<LibrarySummary> inProgress;
    for (const auto& item : *items_) {
        if (item.id == after || item.finishedAt) continue;
        if (item.position == 0) return item;
        if (!inProgress) inProgress = item;
    }
    return inProgress;
}

QCoro::Task<> LibraryModel::attach(ReaderTab* tab) {
    const QUuid id = tab->document();
    std::vector<Highlight> own;
    for (const auto& highlight : around_.highlights())
        if (highlight.documentID == id) own.push_back(highlight);
    tab->setHighlights(std::move(own));
    // The callbacks are kept by the tab and may be called after the model is gone, so they hold a
    // guarded pointer and check it each time.
    QPointer<LibraryModel> model(this);
    tab->setOnRead(
        [model, id](const ReadProgress& progress, const std::vector<TokenRange>& sections) {
            if (!model) return;
            // Tabs are looked up at the time of the call. Only the first one gets its section
            // reads refreshed, and with no tab open the reading is still recorded.
            auto tabs = model->sessions(id);
            model->recordReading(id, tabs.empty() ? nullptr : tabs.front(),
                                 [id, progress, sections](LibraryStore& store) {
                                     store.record(id, progress, sections);
                                 });
        });
    tab->setOnMark([model, id](const TokenRange& section, const std::vector<TokenRange>& sections) {
        if (!model) return;
        auto tabs = model->sessions(id);
        // Dated when the mark is made, not when the write gets its turn.
        const Date at = model->around_.clock();
        model->recordReading(id, tabs.empty() ? nullptr : tabs.front(),
                             [id, section, sections, at](LibraryStore& store) {
                                 store.markRead(id, section, sections, at);
                             });
    });
    // Stays empty when the read fails, so the tab is then given no section reads and no notice
    // shows.
    std::vector<SectionRead> reads;
    try {
        reads = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto id) { return store.sectionReads(id); }, id);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
    }
    // The tab may have closed while the reads came.
    auto open = sessions_(id);
    // Compares addresses only; the pointer is not followed until it is found among the open tabs.
    if (std::find(open.begin(), open.end(), tab) != open.end())
        tab->setSectionReads(std::move(reads));
}

QCoro::Task<> LibraryModel::recordReading(QUuid document, ReaderTab* tab, Write write) {
    std::vector<SectionRead> reads;
    std::optional<LibrarySummary> summary;
    try {
        // The turn covers the write and the section reads, and is released before the summary is
        // read below.
        const auto turn = co_await writes_.take(this);
        reads = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto document, auto write) {
                write(store);
                return store.sectionReads(document);
            },
            document, write);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // A failed write stops here, leaving the tab and the row as they were.
        co_return;
    }
    if (tab) {
        auto open = sessions_(document);
        if (std::find(open.begin(), open.end(), tab) != open.end())
            tab->setSectionReads(std::move(reads));
    }
    if (!lists(document)) co_return;
    try {
        // Outside the turn, so another write may land first and rows may come back out of order;
        // replace drops the older one.
        summary = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto document) { return store.summary(document); }, document);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        co_return;
    }
    // The whole row: an opening dates it, and a record may finish the document.
    if (summary) replace(*summary);
}

QCoro::Task<> LibraryModel::noteOpened(QUuid id) {
    // Read before waiting for the turn, so the date is that of the opening, however long earlier
    // writes take.
    const Date at = around_.clock();
    const auto turn = co_await writes_.take(this);
    co_await storeWork(this,
        store_, QThread::NormalPriority,
        [](LibraryStore& store, auto id, auto at) { store.noteOpened(id, at); }, id, at);
}

// Only builds the write; the work is done when a store call runs it. The store is then read for
// the document's sections, so the caller needs no loaded entry.
LibraryModel::Write LibraryModel::readWrite(bool read, QUuid id, Date at) {
    return [read, id, at](LibraryStore& store) {
        if (!read) {
            store.clearRead(id);
            return;
        }
        std::vector<TokenRange> sections;
        if (auto stored = store.loadEntry(id)) {
            // The section ranges come from a plan built over the stored document. If the document
            // is missing, the mark is made with an empty list of sections.
            ReadingPlan plan(stored->document, sectionSizes, true);
            for (const auto& section : plan.sections)
                sections.push_back(section.tokens);
        }
        store.markRead(id, std::nullopt, sections, at);
    };
}

QCoro::Task<> LibraryModel::setRead(bool read, QUuid id) {
    // Store errors go on to the caller, and the listed row is not refreshed here.
    const auto turn = co_await writes_.take(this);
    co_await storeWork(this,
        store_, QThread::NormalPriority, [](LibraryStore& store, auto write) { write(store); },
        readWrite(read, id, around_.clock()));
}

std::vector<LibrarySummary>& LibraryModel::ownItems() {
    // A count above one means someone holds the list from sharedItems, so the change goes into a
    // fresh copy. The returned reference holds only until items_ is replaced.
    if (items_.use_count() > 1) items_ = std::make_shared<std::vector<LibrarySummary>>(*items_);
    return *items_;
}

// A read of the list under way began before the change and would undo it: the list is read
// again, and only that read is applied.
void LibraryModel::readAgainIfReading() {
    // The new read takes a later ticket, so the one under way fails isLatest when it lands. It is
    // not awaited; a QCoro task starts at once and runs on by itself.
    if (readsUnderway_ > 0) reload();
}

// Puts the row at the front without checking for its id; update and the twin case in add check
// first, as a listed id would otherwise show twice.
void LibraryModel::insert(const LibrarySummary& summary) {
    std::vector<LibrarySummary>& items = ownItems();
    items.insert(items.begin(), summary);
    emit itemsChanged();
    emit membersChanged();
    readAgainIfReading();
}

void LibraryModel::replace(const LibrarySummary& summary) {
    const auto listed = std::find_if(items_->begin(), items_->end(),
                                     [&](const LibrarySummary& item) { return item.id == summary.id; });
    if (listed == items_->end()) return;
    // Read before what the list holds of the row: the list already has what came after it.
    if (const std::int64_t read = summary.readAt.order; read != 0) {
        // With the list read at 10 and this row at 14, an incoming 12 is dropped while 14 or 15
        // goes on. A row without a mark counts as 0, and an incoming order of 0 skips the check.
        if (read < std::max(listReadAt_, rowReadAt_.value(summary.id))) return;
        rowReadAt_.insert(summary.id, read);
    }
    // The order is already noted above, so an identical row still moves the mark forward but emits
    // nothing.
    if (*listed == summary) return;
    // Kept as an index because ownItems may swap in a copy, and the iterator would then point into
    // the old vector.
    const auto at = listed - items_->begin();
    ownItems()[std::size_t(at)] = summary;
    emit itemsChanged();
    readAgainIfReading();
}

void LibraryModel::update(const LibrarySummary& summary) {
    if (lists(summary.id))
        replace(summary);
    else
        insert(summary);
}

void LibraryModel::removeAll(const std::function<bool(const LibrarySummary&)>& predicate) {
    // Filters a copy, since setItems needs the old list intact to compare with. A predicate that
    // matches nothing therefore emits no signals.
    auto kept = *items_;
    kept.erase(std::remove_if(kept.begin(), kept.end(), predicate), kept.end());
    setItems(std::move(kept));
    readAgainIfReading();
}

QCoro::Task<> LibraryModel::changeDocument(QUuid id, std::function<void(Document&)> change) {
    // Open tabs hold their own copies of the entry and save them whole, so a change made only in
    // the store could be overwritten by the next save from a tab.
    auto open = sessions_(id);
    if (!open.empty()) {
        for (auto* tab : open) {
            LibraryEntry item = tab->item();
            change(item.document);
            tab->setItem(item);
            if (tab->onSave()) tab->onSave()(tab->item());
        }
        co_return;
    }
    std::optional<LibraryEntry> stored;
    try {
        stored = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.report(errorSentence(std::current_exception()));
        co_return;
    }
    if (!stored) co_return;
    change(stored->document);
    // save checks the list again, so a document no longer listed is not written.
    co_await save(*stored);
}

QCoro::Task<> LibraryModel::confirmSecrets(QUuid id) {
    std::function<void(Document&)> change0 = [](Document& document) {
        document.secretsConfirmed = true;
    };
    co_await changeDocument(id, change0);
}

QCoro::Task<> LibraryModel::repointPage(QUuid id, QString path) {
    std::function<void(Document&)> change1 = [path](Document& document) {
        // A document that was not generated keeps its content, though it still goes through the
        // save.
        if (document.generated) document.generated->path = path;
    };
    co_await changeDocument(id, change1);
}

} // namespace lumera
