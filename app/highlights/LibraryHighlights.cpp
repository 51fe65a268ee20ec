/*
 * Keeps the highlight list in memory in step with the store and carries out the reader's actions
 * on it. Toggling and setting a why write to the store first and then reload, so the list and the
 * open tabs change only by what was read back. Each store call suspends the coroutine; when the
 * owner goes meanwhile, OwnerGone is passed on before the general handler could touch a member.
 */
#include "highlights/LibraryHighlights.h"

#include "Platform/ErrorSentence.h"
#include "Platform/OwnedWait.h"

#include <QSettings>
#include <algorithm>

namespace lumera {

LibraryHighlights::LibraryHighlights(Parts parts, QObject* parent)
    : QObject(parent), store_(parts.store), clock_(std::move(parts.clock)), hub_(parts.hub),
      capture_(parts.capture), notices_(parts.notices), projects_(std::move(parts.projects)),
      openDocument_(std::move(parts.openDocument)) {}

void LibraryHighlights::setHighlights(std::vector<Highlight> highlights) {
    // An equal list emits nothing, so a reload that found no change doesn't stir the listeners.
    if (highlights == highlights_) return;
    highlights_ = std::move(highlights);
    emit highlightsChanged();
}

QCoro::Task<> LibraryHighlights::toggleHighlights(std::vector<Highlight> request) {
    // The first range names the document for the whole request; the ranges are expected to share
    // it.
    if (request.empty() || !request.front().documentID) co_return;
    const QUuid document = *request.front().documentID;
    std::vector<Highlight> existing;
    for (const auto& highlight : highlights_)
        if (highlight.documentID == document) existing.push_back(highlight);

    // One entry for each wanted range, in the same order, with the ids of the stored highlights it
    // overlaps. The adding loop below relies on the shared index.
    std::vector<std::vector<QUuid>> overlapped;
    for (const auto& wanted : request) {
        std::vector<QUuid> ids;
        for (const auto& stored : existing)
            if (stored.overlaps(wanted)) ids.push_back(stored.id);
        overlapped.push_back(std::move(ids));
    }
    // One uncovered range is enough to turn the toggle into an add. With ranges R1 and R2 and a
    // stored A that only R1 overlaps, nothing is removed and only R2 is added; if R2 overlaps A or
    // another stored one too, the overlapped ones go. An empty request would count as a removal,
    // but it has already returned.
    const bool removes = std::all_of(overlapped.begin(), overlapped.end(),
                                     [](const auto& ids) { return !ids.empty(); });
    auto showFailure = [this](const std::exception_ptr& error) {
        if (capture_)
            capture_->show(
                {CaptureFeedback::Failed{QStringLiteral("highlight"), errorSentence(error)}}, true);
    };

    if (removes) {
        // A stored highlight may overlap several wanted ranges, so each id is taken once: {A, B}
        // and {B} give A, B.
        QList<QUuid> doomed;
        for (const auto& ids : overlapped)
            for (const auto& id : ids)
                if (!doomed.contains(id)) doomed.append(id);
        try {
            co_await onStore(
                [](LibraryStore& store, auto doomed) {
                    for (const auto& id : doomed)
                        store.removeHighlight(id);
                },
                doomed);
        } catch (const OwnerGone&) {
            throw;
        } catch (...) {
            showFailure(std::current_exception());
            co_return;
        }
        co_await reloadHighlights();
        // Only a card announcing a highlight is hidden, as that highlight may be gone; a failure
        // card stays.
        if (capture_ && capture_->feedback() &&
            std::holds_alternative<CaptureFeedback::Highlighted>(capture_->feedback()->value))
            capture_->hide();
        co_return;
    }

    std::optional<QUuid> projectID;
    // The document's own project comes first; the hub's current one, which may be none, is the
    // fallback.
    if (const auto home = Project::home(document, projects_()))
        projectID = home->id;
    else
        projectID = hub_.currentProject();
    std::vector<Highlight> adding;
    for (std::size_t index = 0; index < request.size(); ++index) {
        if (!overlapped[index].empty()) continue;
        Highlight highlight = request[index];
        highlight.projectID = projectID;
        highlight.highlightedAt = clock_();
        adding.push_back(std::move(highlight));
    }
    std::optional<Highlight> firstAdded;
    try {
        firstAdded = co_await onStore(
            [](LibraryStore& store, auto adding) {
                std::optional<Highlight> first;
                for (const auto& highlight : adding) {
                    const auto outcome = store.highlight(highlight);
                    // Only an outcome of kind added counts, so when the store added none, the
                    // result stays empty and no card shows.
                    if (outcome.kind == HighlightOutcome::Kind::added && !first)
                        first = outcome.highlight;
                }
                return first;
            },
            adding);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        showFailure(std::current_exception());
        co_return;
    }
    co_await reloadHighlights();
    // An unset key reads as false, so the card shows until the setting is true.
    if (firstAdded && capture_ && !QSettings().value(QStringLiteral("memoryStated")).toBool())
        capture_->show({CaptureFeedback::Highlighted{*firstAdded}}, true);
}

QCoro::Task<> LibraryHighlights::reloadHighlights() {
    // The ticket is taken before the read starts. If reload 1 is still waiting when reload 2
    // starts, 1 finds itself outdated and leaves both the list and the tabs to 2.
    const LatestRead::Ticket read = highlightsRead_.start();
    try {
        auto highlights = co_await onStore([](LibraryStore& store) { return store.highlights(); });
        if (!highlightsRead_.isLatest(read)) co_return;
        setHighlights(std::move(highlights));
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return;
    }
    // Tabs without highlights get an empty list, which clears what was removed. This runs even
    // when the list was unchanged, so a newly opened tab gets its own as well.
    for (auto* tab : hub_.tabs()) {
        std::vector<Highlight> own;
        for (const auto& highlight : highlights_)
            if (highlight.documentID == tab->document()) own.push_back(highlight);
        tab->setHighlights(std::move(own));
    }
}

QCoro::Task<> LibraryHighlights::openHighlight(Highlight highlight) {
    if (!highlight.documentInLibrary || !highlight.documentID) co_return;
    const QUuid document = *highlight.documentID;
    co_await openDocument_(document);
    // Looked up only after the wait, as opening may have just made the tab.
    ReaderTab* tab = nullptr;
    for (auto* each : hub_.tabs())
        if (!tab && each->document() == document) tab = each;
    if (!tab) co_return;
    if (const auto token = tab->token(highlight)) tab->goToToken(*token);
    if (highlight.claimID) tab->showClaim(*highlight.claimID);
}

QCoro::Task<bool> LibraryHighlights::setWhy(std::optional<QString> why, QUuid id) {
    try {
        co_await onStore([](LibraryStore& store, auto why, auto id) { store.setWhy(id, why); }, why,
                         id);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        notices_.reportError(std::current_exception());
        co_return false;
    }
    // Reloaded before answering true, so the caller resumes after the new why was read back,
    // unless that read failed or was overtaken.
    co_await reloadHighlights();
    co_return true;
}

} // namespace lumera
