/*
 * Answers a reading session's requests by forwarding each one to the part of the app model that
 * owns the matter, and keeps no state beyond its reference to that model. Lookups copy what they
 * find into values of their own, so a document the model does not know comes back as an empty
 * optional or an empty list. The coroutine methods take their ids by value, because a reference
 * could dangle while they are suspended.
 */
#include "shell/AppModelReaderHost.h"

#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"
#include "pages/WrittenPages.h"
#include "shell/AppModel.h"
#include "shell/MemoryGate.h"
#include "shell/ShellCommands.h"

#include <algorithm>

namespace lumera {

void AppModelReaderHost::captureNothing(const QString& message) {
    // The app may have no capture card, and then the message is dropped.
    if (auto* capture = model.captureCard())
        capture->show(CaptureFeedback{CaptureFeedback::Nothing{message}}, true);
}

LibraryStore& AppModelReaderHost::store() { return model.store(); }
bool AppModelReaderHost::forgetting() const { return model.forgetting().forgetting(); }

void AppModelReaderHost::toggleHighlights(const std::vector<Highlight>& highlights) {
    model.highlights().toggleHighlights(highlights);
}

void AppModelReaderHost::holdSecrets(const std::vector<QString>& kinds, const QUuid& document) {
    model.plans().holdSecrets(QStringList(kinds.begin(), kinds.end()), document);
}

// An empty optional means that no hold is recorded for the document, which differs from a hold
// whose list of kinds is empty.
std::optional<std::vector<QString>> AppModelReaderHost::secretHold(const QUuid& document) const {
    const auto found = model.plans().secretHolds().find(document);
    if (found == model.plans().secretHolds().end())
        return std::nullopt;
    return std::vector<QString>(found->begin(), found->end());
}

std::optional<LibrarySummary> AppModelReaderHost::summary(const QUuid& document) const {
    const auto& items = model.library().items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const LibrarySummary& item) { return item.id == document; });
    if (found == items.end())
        return std::nullopt;
    // Returned as a copy, so the caller keeps a valid summary when the library's list changes
    // later.
    return *found;
}

std::vector<FolderSource> AppModelReaderHost::linkedFolders(const QUuid& document) const {
    std::vector<FolderSource> folders;
    // The folders belong to the project the document is at home in, so a document without such a
    // project has none.
    const auto home = Project::home(document, model.projects().projects());
    if (!home)
        return folders;
    // Sources that give no folder are skipped, so the result can be shorter than the project's
    // list of sources.
    for (const auto& source : home->sources)
        if (auto folder = source.folder())
            folders.push_back(*folder);
    return folders;
}

// True only while the document's tab is the hub's current place; a tab that is open behind another
// place does not count.
bool AppModelReaderHost::isShowing(const QUuid& document) const {
    return model.hub().place() == HubPlace::tab(document);
}

void AppModelReaderHost::open(const LibraryEntry& entry, bool activate) {
    model.opening().open(entry, activate);
}

// A name that is no tab of Settings leaves the stored tab as it was.
void AppModelReaderHost::showSettings(const QString& tab) {
    showSettingsIn(model.hub(), settingsTab(tab));
}

QCoro::Task<std::optional<LibraryEntry>> AppModelReaderHost::entry(QUuid document) {
    co_return co_await model.library().loadEntry(document);
}

// The reader's and the margin's notices show as the app's notice, which is also spoken.
void AppModelReaderHost::announce(const QString& text) { model.notices().report(text); }

QCoro::Task<bool> AppModelReaderHost::setWhy(QUuid highlight, std::optional<QString> why) {
    // The model takes the text first and the highlight second, the reverse of this method's order.
    co_return co_await model.highlights().setWhy(why, highlight);
}

void AppModelReaderHost::confirmSecrets(const QUuid& document) { model.plans().sendAnyway(document); }
void AppModelReaderHost::dismissSecrets(const QUuid& document) { model.plans().dismissSecretHold(document); }

void AppModelReaderHost::goToBlock(const QUuid& document, int block) {
    // Only the first of the document's tabs moves, and a document without an open tab is left
    // alone, since front() on an empty vector is undefined.
    const std::vector<ReaderTab*> tabs = model.opening().tabs(document);
    if (!tabs.empty())
        tabs.front()->goToBlock(block);
}

QCoro::Task<ReaderHost::MemoryRoute> AppModelReaderHost::memoryRoute() {
    const MemoryGate::Route route = co_await model.memoryGate().route();
    if (const auto* ready = std::get_if<MemoryGate::Ready>(&route))
        co_return ready->connection;
    // Whatever is not Ready is taken to be a MemoryHold. A further alternative in the route would
    // make std::get throw, so it would need a branch of its own above.
    co_return std::get<MemoryHold>(route);
}

void AppModelReaderHost::saveAnswerPage(const MarginThread::Message& answer, const QString& typed,
                                        const QString& sentence, const ReaderSession& session,
                                        std::function<void(std::optional<QUuid>)> then) {
    model.pages().saveAnswer(answer, typed, sentence, session, std::move(then));
}

} // namespace lumera
