/*
 * Opens documents in reader tabs, starting from files, a sample page, library rows or bare ids.
 * Files are read one after another and added to the library, and the result goes through
 * finishOpen, which weighs whether the tab may still come to the front. Choices made from the
 * library skip that check and activate at once. Both ways end in the overload of open that takes
 * an entry, where the tab is made and attached. These are coroutines on a model that can go away
 * while they wait, hence the QPointer checks after a wait.
 */
#include "imports/OpeningModel.h"

#include "Agents/PublishedPage.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Platform/ErrorSentence.h"
#include "Platform/FileName.h"
#include "Platform/OwnedWait.h"
#include "imports/ImportModel.h"
#include "library/LibraryModel.h"
#include "plans/PlansModel.h"
#include "projects/ProjectsModel.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <algorithm>

namespace lumera {

OpeningModel::OpeningModel(Around around, QObject* parent)
    : QObject(parent), around_(std::move(around)) {}

std::vector<ReaderTab*> OpeningModel::tabs(const QUuid& document) const {
    std::vector<ReaderTab*> found;
    for (auto* tab : around_.hub.tabs())
        if (tab->document() == document) found.push_back(tab);
    return found;
}

// Without a request the document comes to the front however long adding took; with one, finishOpen
// decides.
QCoro::Task<> OpeningModel::storeAndOpen(Document document, std::optional<OpenRequest> request) {
    QPointer<OpeningModel> model(this);
    // The same blocks give the entry stored the first time.
    auto adding = around_.library.add(std::move(document));
    const auto added = co_await adding;
    if (!model) co_return;
    // An entry the store refused still opens, so its text is not lost: it stays out of the
    // library list, and its tab's saves are not written back.
    auto opening = request ? finishOpen(added.entry, *request) : open(added.entry, true);
    co_await opening;
}

// Three paths with "Opening " give "Opening 3 documents"; a single path is named by its file name
// without the last suffix.
QString OpeningModel::progressText(const QString& doing, const std::vector<QString>& paths) {
    return doing + (paths.size() == 1
                        ? FileName::shown(QFileInfo(paths.front()).completeBaseName())
                        : QString::number(paths.size()) + QStringLiteral(" documents"));
}

// Callers take this before the slow work, so that reading and storing count against the request's
// two seconds.
OpenRequest OpeningModel::openRequest() const {
    return {std::chrono::steady_clock::now(), around_.frontmostApp()};
}

// Returns the entries the store accepted, in the order of the paths. A file that can't be read is
// reported and skipped, and the rest go on; if the model goes away, the loop ends with what was
// stored so far.
QCoro::Task<std::vector<LibraryEntry>> OpeningModel::storeFiles(QString doing,
                                                              std::vector<QString> paths,
                                                              std::optional<QUuid> project) {
    std::vector<LibraryEntry> stored;
    const QString progress = progressText(doing, paths);
    around_.notices.showProgress(progress);
    QPointer<OpeningModel> model(this);
    for (const QString& path : paths) {
        Document document;
        try {
            document = co_await owned(this, Importer::loadDocument(path, around_.clock));
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
            if (!model) co_return stored;
            // The file is named once: some sentences name it already.
            const QString name = FileName::shown(QFileInfo(path).fileName());
            const QString sentence = errorSentence(std::current_exception());
            around_.notices.report(sentence.contains(name) ? sentence
                                                           : name + QStringLiteral(": ") + sentence);
            continue;
        }
        if (!model) co_return stored;
        auto adding = around_.library.add(std::move(document), project);
        const auto added = co_await adding;
        if (added.stored) stored.push_back(added.entry);
    }
    // Cleared only while it is still the progress text, so a notice that has replaced it stays up.
    if (model && around_.notices.notice() == progress) around_.notices.setNotice(std::nullopt);
    co_return stored;
}

QCoro::Task<> OpeningModel::openFiles(std::vector<QString> paths) {
    if (paths.empty()) co_return;
    const OpenRequest request = openRequest();
    QPointer<OpeningModel> model(this);
    auto storing = storeFiles(QStringLiteral("Opening "), std::move(paths), std::nullopt);
    const auto stored = co_await storing;
    // The last file stored is the one that opens: if the third of three fails, the second does.
    if (model && !stored.empty()) co_await finishOpen(stored.back(), request);
}

// Judges the request when the document is ready. At 1.5 seconds, with the same program in front,
// the tab activates; at 2 seconds, or with another program in front, it opens behind and a notice
// says it is ready.
QCoro::Task<> OpeningModel::finishOpen(LibraryEntry entry, OpenRequest request, bool current) {
    const bool front =
        request.canActivate(std::chrono::steady_clock::now(), around_.frontmostApp());
    // Copied first, because the entry is moved away before the notice needs its title.
    const QString title = entry.document.title;
    co_await open(std::move(entry), front, current);
    if (!front) around_.notices.report(QStringLiteral("Ready: ") + title);
}

const QString OpeningModel::sampleTitle = QStringLiteral("Why some customers got two receipts");

QCoro::Task<> OpeningModel::openSample() {
    const OpenRequest request = openRequest();
    Document page;
    try {
        QFile file(sampleFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ImportError::unreadable(QFileInfo(sampleFile).fileName());
        page = PublishedPage::document(std::nullopt, QString::fromUtf8(file.readAll()),
                                       QStringLiteral("Claude Code"), around_.clock());
    } catch (...) {
        around_.notices.report(sampleTitle + QStringLiteral(": ") +
                               errorSentence(std::current_exception()));
        co_return;
    }
    auto storing = storeAndOpen(std::move(page), request);
    co_await storing;
}

// A single file is opened here, several go to the import queue, and an empty choice does nothing.
void OpeningModel::importFiles(const std::vector<QString>& chosen) {
    if (chosen.size() == 1)
        openFiles(chosen);
    else if (chosen.size() > 1)
        around_.bulk.queueImports(chosen);
}

int OpeningModel::wordsPerMinute(const QVariant& stored) {
    bool number = false;
    const int wpm = stored.toInt(&number);
    // Both bounds are included. A value outside them is replaced, not clamped: 120 gives 300, not
    // 150, as does a missing or non-numeric setting.
    return number && wpm >= 150 && wpm <= 900 ? wpm : 300;
}

QCoro::Task<> OpeningModel::open(LibraryEntry entry, bool activate, bool current) {
    const QUuid id = entry.document.id;
    const auto& items = around_.library.items();
    // A listed document is loaded again, so the tab starts from the store's copy, unless `current`
    // vouches for the entry passed in. If loading fails or finds nothing, that entry opens.
    if (!current && std::any_of(items.begin(), items.end(),
                                [&](const LibrarySummary& item) { return item.id == id; })) {
        try {
            if (auto stored = co_await onStore(
                    [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id))
                entry = std::move(*stored);
        } catch (const OwnerGone&) {
            // Passed on, not swallowed like other failures: the steps below use the model's
            // members.
            throw;
        } catch (...) {
        }
    }
    around_.plans.planSections(entry.document);
    const int wpm = wordsPerMinute(QSettings().value(QStringLiteral("wpm")));
    // Asked before the hub opens the entry, since afterwards the new tab would be found too; only
    // a new tab is attached.
    const bool existed = !tabs(id).empty();
    QPointer<OpeningModel> model(this);
    // The tab keeps the entry: held here as well, a long book's blocks would stay twice while
    // the tab's records are read below.
    ReaderTab* tab = around_.hub.open(std::move(entry), wpm, activate, [model](const LibraryEntry& saved) {
        if (model) model->around_.library.save(saved);
    });
    if (tab && !existed) co_await around_.library.attach(tab);
    around_.plans.markPlanPending(id);
}

QCoro::Task<> OpeningModel::openSummary(LibrarySummary summary) {
    // A finished document, or one still at position 0, is opened from its entry instead of
    // resumed.
    const bool reading = !summary.finishedAt && summary.position > 0;
    if (reading) {
        co_await resume(summary.id);
        co_return;
    }
    if (const auto entry = co_await around_.library.entry(summary.id)) co_await open(*entry, true);
}

QCoro::Task<> OpeningModel::resume(QUuid id) {
    if (tabs(id).empty()) {
        if (const auto entry = co_await around_.library.entry(id)) co_await open(*entry, true);
    }
    // Looked up again, because the step above may have made the tab; still none means the entry
    // wasn't found.
    const auto open = tabs(id);
    if (open.empty()) co_return;
    around_.hub.go(HubPlace::tab(id));
    if (open.front()->showsOverview()) open.front()->go(open.front()->position());
}

QCoro::Task<> OpeningModel::openNext(QUuid after) {
    const auto next = around_.library.next(after);
    if (!next) co_return;
    if (const auto entry = co_await around_.library.entry(next->id)) co_await open(*entry, true);
}

QCoro::Task<> OpeningModel::openInFront(QUuid id) {
    if (const auto entry = co_await around_.library.entry(id)) co_await open(*entry, true);
}

// The id may be a folder's or a document's. Folders are tried first, and an id found in neither
// the projects nor the library list does nothing.
QCoro::Task<> OpeningModel::open(QUuid id) {
    for (const auto& project : around_.projects.projects())
        for (const auto& folder : project.folders)
            if (folder.id == id) {
                around_.hub.go(HubPlace::folder(id, project.id));
                co_return;
            }
    const auto& items = around_.library.items();
    if (std::none_of(items.begin(), items.end(),
                     [&](const LibrarySummary& item) { return item.id == id; }))
        co_return;
    if (const auto entry = co_await around_.library.entry(id)) co_await open(*entry, true);
}

} // namespace lumera
