/*
 * Requests section plans in the background, delivers them to open tabs or to the saved entry, and
 * tracks which documents are waiting, given up or held for secrets. planSections() marks a
 * document as in flight and runs requestSectionPlan() on a pool; the answer goes through
 * receiveSectionPlan(), which updates the sets, to applySectionPlan(). A hold made by
 * holdSecrets() ends in sendAnyway(), which plans again, or in dismissSecretHold(). No lock guards
 * the sets, so the pool work must not touch them.
 */
#include "plans/PlansModel.h"

#include "Platform/OwnedWait.h"
#include "Quiz/Writers/SectionPlanner.h"
#include "Reading/ReadingPlan.h"
#include "agents/CLIStatus.h"
#include "library/LibraryModel.h"
#include "reader/ReaderSettings.h"
#include "reader/SectionSizes.h"

#include <QPointer>
#include <QSettings>
#include <QtConcurrentRun>

namespace lumera {

PlansModel::PlansModel(LibraryStore& store, HubNavigation& hub, LibraryModel& library, QObject* parent)
    : QObject(parent), store_(store), hub_(hub), library_(library) {}

std::vector<ReaderTab*> PlansModel::tabs(const QUuid& document) const {
    std::vector<ReaderTab*> found;
    for (auto* tab : hub_.tabs())
        if (tab->document() == document) found.push_back(tab);
    return found;
}

void PlansModel::setSecretHolds(QHash<QUuid, QStringList> holds) {
    if (holds == secretHolds_) return;
    secretHolds_ = std::move(holds);
    emit secretHoldsChanged();
}

void PlansModel::planSections(const Document& document) {
    if (!ReaderSettings::readsWithClaude(QSettings())) return;
    const QUuid id = document.id;
    if (plansGivenUp_.contains(id) || plansInFlight_.contains(id) || !SectionPlanner::shouldPlan(document, sectionSizes))
        return;
    // Entered before the request starts, so a second call meanwhile returns above.
    // receiveSectionPlan() takes it out again.
    plansInFlight_.insert(id);
    for (auto* tab : tabs(id))
        tab->setPlanPending(true);
    const QString model = ReaderSettings().resolvedModel();
    QPointer<PlansModel> self(this);
    // The lambda captures nothing: its parameters are copied into the coroutine's frame, while
    // captures would die with the lambda object at the end of this statement.
    [](QPointer<PlansModel> self, Document document, QString model,
       SectionPlanning planning) -> QCoro::Task<> {
        const QUuid id = document.id;
        auto result = co_await poolWork(self,
            [](auto document, auto model, auto planning) {
                return requestSectionPlan(document, model, planning);
            },
            document, model, planning);
        // The model may have been destroyed during the wait.
        if (self) co_await self->receiveSectionPlan(std::move(result), id);
    }(self, document, model, planning_);
}

// planSections() reaches only the tabs open when it starts; this tells tabs opened later, while
// the request still runs.
void PlansModel::markPlanPending(const QUuid& document) {
    if (!plansInFlight_.contains(document)) return;
    for (auto* tab : tabs(document))
        tab->setPlanPending(true);
}

std::optional<PlansModel::PlanResult> PlansModel::requestSectionPlan(const Document& document,
                                                                 const QString& model,
                                                                 const SectionPlanning& planning) {
    // Nothing is asked when the stored plan still yields a planned reading plan. Neither this
    // empty answer nor the blank result after an exception marks the document as given up.
    if (document.sectionPlan && ReadingPlan(document, sectionSizes, true).isPlanned)
        return std::nullopt;
    const auto connection = CLIStatus::savedConnection();
    const ClaudeCode* program = connection ? connection->claudeCodeProgram() : nullptr;
    if (!program || !planning) return std::nullopt;
    try {
        return planning(document, program->executable, model);
    } catch (...) {
        // A request that broke in an unforeseen way is asked again next time.
        return PlanResult{};
    }
}

QCoro::Task<> PlansModel::receiveSectionPlan(std::optional<PlanResult> result, QUuid document) {
    plansInFlight_.remove(document);
    if (result && result->final) plansGivenUp_.insert(document);
    if (result && !result->secretKinds.isEmpty()) holdSecrets(result->secretKinds, document);
    std::optional<SectionPlan> plan = result ? result->plan : std::nullopt;
    co_await applySectionPlan(std::move(plan), document);
}

QCoro::Task<> PlansModel::applySectionPlan(std::optional<SectionPlan> plan, QUuid document) {
    const auto open = tabs(document);
    // Open tabs receive the result even when there is no plan, since they were told one was
    // pending. Nothing is saved here in that case.
    if (!open.empty()) {
        for (auto* tab : open)
            tab->receiveSectionPlan(plan);
        co_return;
    }
    if (!plan) co_return;
    const auto& items = library_.items();
    // A document no longer listed in the library is not written back.
    if (std::none_of(items.begin(), items.end(),
                     [&](const LibrarySummary& item) { return item.id == document; }))
        co_return;
    auto entry = co_await library_.entry(document);
    if (!entry) co_return;
    entry->document.sectionPlan = *plan;
    co_await library_.save(*entry);
}

void PlansModel::holdSecrets(const QStringList& kinds, const QUuid& document) {
    if (secretHoldsDismissed_.contains(document)) return;
    // Works on a copy so that setSecretHolds() can compare and signal only a real change. A
    // document holding A and given A and B ends with A and B.
    auto holds = secretHolds_;
    QStringList& listed = holds[document];
    for (const auto& kind : kinds)
        if (!listed.contains(kind)) listed.append(kind);
    setSecretHolds(std::move(holds));
}

QCoro::Task<> PlansModel::sendAnyway(QUuid document) {
    auto holds = secretHolds_;
    holds.remove(document);
    setSecretHolds(std::move(holds));
    co_await library_.confirmSecrets(document);
    try {
        auto entry = co_await storeWork(this,
            store_, QThread::NormalPriority,
            [](LibraryStore& store, auto document) { return store.loadEntry(document); }, document);
        if (entry) {
            // A document given up earlier would be turned away by planSections(), so the mark goes
            // first.
            plansGivenUp_.remove(document);
            planSections(entry->document);
        }
    } catch (const OwnerGone&) {
        // This one must leave the coroutine, because the loop below uses this object. Other
        // failures are dropped and the tabs still release what they hold.
        throw;
    } catch (...) {
    }
    for (auto* tab : tabs(document))
        tab->releaseHeld();
}

void PlansModel::dismissSecretHold(const QUuid& document) {
    auto holds = secretHolds_;
    holds.remove(document);
    setSecretHolds(std::move(holds));
    // Later calls to holdSecrets() for this document now do nothing.
    secretHoldsDismissed_.insert(document);
}

} // namespace lumera
