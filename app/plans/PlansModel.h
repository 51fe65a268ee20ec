#pragma once

#include "Library/LibraryStore.h"
#include "Model/SectionPlan.h"
#include "hub/HubNavigation.h"
#include "platform/AwaitedWork.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumera {

class LibraryModel;

// The section plans Claude writes for long documents, and the requests held back because
// their text carries credentials. The request itself is the section planner's; it runs off
// the main thread and says what came of it. Main thread only.
class PlansModel : public QObject {
    Q_OBJECT
public:
    struct PlanResult {
        std::optional<SectionPlan> plan;
        bool final = false;      // a failure not worth asking again in this run
        QStringList secretKinds; // the request was held back for these credentials
    };
    using SectionPlanning =
        std::function<PlanResult(Document document, QString program, QString model)>;

    PlansModel(LibraryStore& store, HubNavigation& hub, LibraryModel& library,
               QObject* parent = nullptr);

    void setSectionPlanning(SectionPlanning planning) { planning_ = std::move(planning); }
    void planSections(const Document& document);
    void markPlanPending(const QUuid& document);
    // Off the main thread: none when no request is due.
    static std::optional<PlanResult> requestSectionPlan(const Document& document,
                                                        const QString& model,
                                                        const SectionPlanning& planning);
    QCoro::Task<> receiveSectionPlan(std::optional<PlanResult> result, QUuid document);
    QCoro::Task<> applySectionPlan(std::optional<SectionPlan> plan, QUuid document);
    const QSet<QUuid>& plansInFlight() const { return plansInFlight_; }
    const QSet<QUuid>& plansGivenUp() const { return plansGivenUp_; }

    const QHash<QUuid, QStringList>& secretHolds() const { return secretHolds_; }
    void setSecretHolds(QHash<QUuid, QStringList> holds);
    const QSet<QUuid>& secretHoldsDismissed() const { return secretHoldsDismissed_; }
    void holdSecrets(const QStringList& kinds, const QUuid& document);
    QCoro::Task<> sendAnyway(QUuid document);
    void dismissSecretHold(const QUuid& document);

signals:
    void secretHoldsChanged();

private:
    std::vector<ReaderTab*> tabs(const QUuid& document) const;

    LibraryStore& store_;
    HubNavigation& hub_;
    LibraryModel& library_;
    SectionPlanning planning_;
    QSet<QUuid> plansInFlight_;
    QSet<QUuid> plansGivenUp_;
    QHash<QUuid, QStringList> secretHolds_;
    QSet<QUuid> secretHoldsDismissed_;
};

} // namespace lumera
