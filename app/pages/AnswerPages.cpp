#include "pages/WrittenPages.h"

#include "Library/LibraryStore.h"
#include "Platform/ErrorSentence.h"
#include "platform/AwaitedWork.h"
#include "Quiz/AnswerPage.h"
#include "library/LibraryModel.h"
#include "projects/ProjectsModel.h"
#include "reader/ModelChoice.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <map>
#include <set>

// A margin answer filed as a written page: what the page needs of the session is taken at
// once, the cited documents are read off the main thread and the page is filed beside its
// source.

namespace lumera {

namespace {

using Sources = std::map<QString, SourceRef>;

QString sourceKey(const QString& claim, const QString& quote) { return claim + QLatin1Char('/') + quote; }

// For each cited claim of the open page, the source the answer's quote stands for: the one
// with the same quote, else the first file source.
Sources citedSources(const MarginThread::Message& answer, const std::optional<CitationIndex>& index) {
    Sources sources;
    if (!index)
        return sources;
    for (const auto& said : answer.sentences)
        for (const auto& cited : said.citations) {
            if (!cited.claim)
                continue;
            const auto claim = index->claim(*cited.claim);
            if (!claim)
                continue;
            const SourceRef* chosen = nullptr;
            for (const SourceRef& source : claim->sources)
                if (source.quote == cited.quote) {
                    chosen = &source;
                    break;
                }
            if (!chosen)
                for (const SourceRef& source : claim->sources)
                    if (!source.passage) {
                        chosen = &source;
                        break;
                    }
            if (chosen)
                sources.emplace(sourceKey(*cited.claim, cited.quote), *chosen);
        }
    return sources;
}

std::vector<AnswerPage::Sentence> pageSentences(const MarginThread::Message& answer) {
    std::vector<AnswerPage::Sentence> sentences;
    for (const auto& said : answer.sentences) {
        AnswerPage::Sentence sentence{said.text, {}};
        for (const auto& cited : said.citations)
            sentence.citations.push_back(
                {cited.document, cited.title, cited.block, cited.quote, cited.claim, cited.file});
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

struct PageRequest {
    std::vector<AnswerPage::Sentence> reply;
    QString typed;
    QString sentence;
    QString from;
    QUuid parent;
    QString provider;
    QString model;
    Sources sources;
    Date at;
};

// Reads the cited documents' blocks and writes the page; runs on the store's queue.
Document writePage(LibraryStore& store, const PageRequest& request) {
    std::set<QUuid> cited;
    for (const auto& sentence : request.reply)
        for (const auto& citation : sentence.citations)
            cited.insert(citation.document);
    std::map<QUuid, std::vector<Block>> blocks;
    for (const QUuid& id : cited) {
        try {
            if (auto entry = store.loadEntry(id))
                blocks.emplace(id, std::move(entry->document.blocks).take());
        } catch (...) {
        }
    }
    const auto fileSource = [&request](const AnswerPage::Citation& citation) -> std::optional<SourceRef> {
        if (!citation.claim)
            return std::nullopt;
        const auto found = request.sources.find(sourceKey(*citation.claim, citation.quote));
        return found == request.sources.end() ? std::nullopt : std::optional(found->second);
    };
    // The lines of a linked folder's file are no block of the document they were read
    // beside: the page must not say its block holds the quote.
    const auto blockID = [&blocks](const AnswerPage::Citation& citation) -> std::optional<QString> {
        if (citation.file)
            return std::nullopt;
        const auto found = blocks.find(citation.document);
        if (found == blocks.end() || citation.block < 0 || citation.block >= qint64(found->second.size()))
            return std::nullopt;
        return found->second[std::size_t(citation.block)].id;
    };
    return AnswerPage::page(request.reply, request.typed, request.sentence, request.from, request.parent,
                            request.provider, request.model, request.at, fileSource, blockID);
}

// A free function, since the pages may go while it waits: it holds only a guarded pointer to
// them, and the notice line that outlives them.
QCoro::Task<> fileAnswer(QPointer<WrittenPages> model, LibraryStore& store, NoticeModel& notices,
                         PageRequest request, std::function<void(std::optional<QUuid>)> then) {
    Document page;
    try {
        page = co_await storeWork(noOwner,
            store, QThread::HighPriority,
            [](LibraryStore& store, PageRequest request) { return writePage(store, request); }, request);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        if (model)
            notices.report(QStringLiteral("Couldn't save the page: ") + errorSentence(std::current_exception()));
        if (model && then)
            then(std::nullopt);
        co_return;
    }
    if (!model)
        co_return;
    const auto filed = co_await model->fileAnswerPage(std::move(page), request.parent);
    if (model && then)
        then(filed ? std::optional(filed->document.id) : std::nullopt);
}

} // namespace

void WrittenPages::saveAnswer(const MarginThread::Message& answer, const QString& typed,
                              const QString& sentence, const ReaderSession& session,
                              std::function<void(std::optional<QUuid>)> then) {
    PageRequest request;
    request.reply = pageSentences(answer);
    request.typed = typed;
    request.sentence = sentence;
    request.from = session.item().document.title;
    request.parent = session.item().document.id;
    request.model = session.settings().resolvedModel();
    request.provider = ModelChoice::claudeCodeLabel(session.settings().model());
    request.sources = citedSources(answer, session.citations());
    request.at = around_.clock();
    fileAnswer(QPointer<WrittenPages>(this), around_.store, around_.notices, std::move(request),
               std::move(then));
}

QCoro::Task<std::optional<LibraryEntry>> WrittenPages::fileAnswerPage(Document page, QUuid source) {
    LibraryEntry entry;
    entry.document = std::move(page);
    const QUuid id = entry.document.id;
    const auto home = Project::home(source, around_.projects.projects());
    const auto homeID = home ? std::optional<QUuid>(home->id) : std::nullopt;
    // A step that fails ends the filing with its sentence: what was stored before it stays
    // stored, and the caller hears of no page.
    try {
        co_await onStore(
            [](LibraryStore& store, auto entry, auto homeID) { store.save(entry, homeID); }, entry,
            homeID);
        const std::optional<LibrarySummary> summary =
            co_await onStore([](LibraryStore& store, auto id) { return store.summary(id); }, id);
        around_.library.insert(summary.value_or(entry.summary()));
        if (home) {
            const auto parent = home->parentRow(source);
            const auto folder = home->folder(source);
            const Date now = around_.clock();
            co_await onStore(
                [](LibraryStore& store, auto id, auto project, auto parent, auto folder, auto now) {
                    store.addPage(id, project, parent, now);
                    if (!parent && folder) store.moveDocument(id, project, folder);
                },
                id, home->id, parent, folder, now);
        }
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        around_.notices.report(QStringLiteral("Couldn't save the page: ") +
                               errorSentence(std::current_exception()));
        co_return std::nullopt;
    }
    co_await around_.projects.reloadProjects();
    co_return entry;
}

} // namespace lumera
