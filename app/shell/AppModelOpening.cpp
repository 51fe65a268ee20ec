#include "Agents/PublishedPage.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "capture/MemoryExclusions.h"
#include "shell/AppModel.h"
#include "shell/AppSettings.h"
#include "Platform/ErrorSentence.h"
#include "library/LibraryModel.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace lumera {

void AppModel::askForAccessibility() {
    if (askForAccessibility_) askForAccessibility_();
}

void AppModel::readSelection() {
    if (isCapturing_) return;
    if (!accessibilityTrusted_) {
        // Shown until another notice replaces it: the reader has something to do.
        notices_.setNotice(QStringLiteral("Allow Lumera in Accessibility to read selections"));
        if (askForAccessibility_) askForAccessibility_();
        return;
    }
    if (!grabSelection_) return;
    setCapturing(true);
    captureSelection();
}

QCoro::Task<> AppModel::captureSelection() {
    QPointer<AppModel> model(this);
    // The grab may be a coroutine whose captures live in its closure: that closure stays in
    // this frame while the grab runs, even if the model goes meanwhile.
    const SelectionGrab grab = grabSelection_;
    auto pending = grab();
    std::optional<Captured> captured = co_await pending;
    if (!model) co_return;
    if (!captured) {
        notices_.report(QStringLiteral("Select some text first"));
    } else if (!isExcluded(captured->app, captured->url)) {
        co_await readCaptured(std::move(*captured), Source::Kind::selection);
    }
    if (model) setCapturing(false);
}

Document AppModel::importText(const std::optional<QString>& html,
                              const std::optional<QString>& text, const std::optional<QString>& app,
                              Source::Kind kind, const Clock& clock) {
    Source source;
    source.kind = kind;
    source.app = app;
    if (html && !html->isEmpty())
        return Importer::document(*html, text, source, std::nullopt, clock);
    return Importer::document(text.value_or(QString()), source, std::nullopt, clock);
}

QCoro::Task<> AppModel::readCaptured(Captured captured, Source::Kind kind) {
    Document document;
    try {
        document = importText(captured.html, captured.text, captured.app, kind, clock_);
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    auto storing = storeAndOpen(std::move(document));
    co_await storing;
}

QCoro::Task<> AppModel::storeAndOpen(Document document, std::optional<OpenRequest> request) {
    QPointer<AppModel> model(this);
    // The same blocks give the entry stored the first time.
    auto adding = library().add(std::move(document));
    const auto added = co_await adding;
    if (!model) co_return;
    // An entry the store refused still opens, so its text is not lost: it stays out of the
    // library list, and its tab's saves are not written back.
    auto opening = request ? finishOpen(added.entry, *request) : open(added.entry, true);
    co_await opening;
}

std::optional<QString> AppModel::readHandedOver(const Captured& captured) {
    const QString unreadable = QStringLiteral("No readable text");
    if (captured.isEmpty()) return unreadable;
    if (const auto entry = savedExclusions().excluding(captured.app, captured.url)) {
        isExcluded(captured.app, captured.url);
        return *entry + QStringLiteral(" is on your exclude list");
    }
    Document document;
    try {
        document = importText(captured.html, captured.text, captured.app, Source::Kind::selection,
                              clock_);
    } catch (...) {
        return unreadable;
    }
    storeAndOpen(std::move(document));
    return std::nullopt;
}

QString AppModel::progressText(const QString& doing, const std::vector<QString>& paths) {
    return doing + (paths.size() == 1
                        ? QFileInfo(paths.front()).completeBaseName()
                        : QString::number(paths.size()) + QStringLiteral(" documents"));
}

AppModel::OpenRequest AppModel::openRequest() const {
    return {std::chrono::steady_clock::now(), frontmostApp_()};
}

QCoro::Task<std::vector<LibraryEntry>> AppModel::storeFiles(QString doing,
                                                          std::vector<QString> paths,
                                                          std::optional<QUuid> project) {
    std::vector<LibraryEntry> stored;
    const QString progress = progressText(doing, paths);
    notices_.showProgress(progress);
    QPointer<AppModel> model(this);
    for (const QString& path : paths) {
        Document document;
        try {
            document = co_await Importer::loadDocument(path, clock_);
        } catch (...) {
            if (!model) co_return stored;
            // The file is named once: some sentences name it already.
            const QString name = QFileInfo(path).fileName();
            const QString sentence = errorSentence(std::current_exception());
            notices_.report(sentence.contains(name) ? sentence : name + QStringLiteral(": ") + sentence);
            continue;
        }
        if (!model) co_return stored;
        auto adding = library().add(std::move(document), project);
        const auto added = co_await adding;
        if (added.stored) stored.push_back(added.entry);
    }
    if (model && notices_.notice() == progress) notices_.setNotice(std::nullopt);
    co_return stored;
}

QCoro::Task<> AppModel::openFiles(std::vector<QString> paths) {
    if (paths.empty()) co_return;
    const OpenRequest request = openRequest();
    QPointer<AppModel> model(this);
    auto storing = storeFiles(QStringLiteral("Opening "), std::move(paths), std::nullopt);
    const auto stored = co_await storing;
    if (model && !stored.empty()) co_await finishOpen(stored.back(), request);
}

QCoro::Task<> AppModel::finishOpen(LibraryEntry entry, OpenRequest request) {
    const bool front = request.canActivate(std::chrono::steady_clock::now(), frontmostApp_());
    co_await open(entry, front);
    if (!front) notices_.report(QStringLiteral("Ready: ") + entry.document.title);
}

const QString AppModel::sampleTitle = QStringLiteral("Why some customers got two receipts");

QCoro::Task<> AppModel::openSample() {
    const OpenRequest request = openRequest();
    Document page;
    try {
        QFile file(sampleFile);
        if (!file.open(QIODevice::ReadOnly))
            throw ImportError::unreadable(QFileInfo(sampleFile).fileName());
        page = PublishedPage::document(std::nullopt, QString::fromUtf8(file.readAll()),
                                       QStringLiteral("Claude Code"), clock_());
    } catch (...) {
        notices_.report(sampleTitle + QStringLiteral(": ") + errorSentence(std::current_exception()));
        co_return;
    }
    auto storing = storeAndOpen(std::move(page), request);
    co_await storing;
}

void AppModel::importFiles(const std::vector<QString>& chosen) {
    if (chosen.size() == 1)
        openFiles(chosen);
    else if (chosen.size() > 1)
        queueImports(chosen);
}

int AppModel::wordsPerMinute(const QVariant& stored) {
    bool number = false;
    const int wpm = stored.toInt(&number);
    return number && wpm >= 150 && wpm <= 900 ? wpm : 300;
}

QCoro::Task<> AppModel::open(LibraryEntry entry, bool activate) {
    const QUuid id = entry.document.id;
    const auto& items = library().items();
    if (std::any_of(items.begin(), items.end(),
                    [&](const LibrarySummary& item) { return item.id == id; })) {
        try {
            if (auto stored = co_await onStore(
                    [](LibraryStore& store, auto id) { return store.loadEntry(id); }, id))
                entry = std::move(*stored);
        } catch (...) {
        }
    }
    plans().planSections(entry.document);
    const int wpm = wordsPerMinute(QSettings().value(QStringLiteral("wpm")));
    const bool existed = !tabs(id).empty();
    QPointer<AppModel> model(this);
    ReaderTab* tab = hub_->open(entry, wpm, activate, [model](const LibraryEntry& saved) {
        if (model) model->library().save(saved);
    });
    if (tab && !existed) co_await library().attach(tab);
    plans().markPlanPending(id);
}

QCoro::Task<> AppModel::openSummary(LibrarySummary summary) {
    const bool reading = !summary.finishedAt && summary.position > 0;
    if (reading) {
        co_await resume(summary.id);
        co_return;
    }
    if (const auto entry = co_await library().entry(summary.id)) co_await open(*entry, true);
}

QCoro::Task<> AppModel::resume(QUuid id) {
    if (tabs(id).empty()) {
        if (const auto entry = co_await library().entry(id)) co_await open(*entry, true);
    }
    const auto open = tabs(id);
    if (open.empty()) co_return;
    hub_->go(HubPlace::tab(id));
    if (open.front()->showsOverview()) open.front()->go(open.front()->position());
}

QCoro::Task<> AppModel::openNext(QUuid after) {
    const auto next = library().next(after);
    if (!next) co_return;
    if (const auto entry = co_await library().entry(next->id)) co_await open(*entry, true);
}

QCoro::Task<> AppModel::openInFront(QUuid id) {
    if (const auto entry = co_await library().entry(id)) co_await open(*entry, true);
}

QCoro::Task<> AppModel::open(QUuid id) {
    for (const auto& project : projects_->projects())
        for (const auto& folder : project.folders)
            if (folder.id == id) {
                hub_->go(HubPlace::folder(id, project.id));
                co_return;
            }
    const auto& items = library().items();
    if (std::none_of(items.begin(), items.end(),
                     [&](const LibrarySummary& item) { return item.id == id; }))
        co_return;
    if (const auto entry = co_await library().entry(id)) co_await open(*entry, true);
}

} // namespace lumera
