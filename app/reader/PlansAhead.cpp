#include "reader/PlansAhead.h"

#include "reader/SectionSizes.h"

#include <QThreadPool>
#include <QtConcurrentRun>

namespace lumera {

void PlansAhead::start(const Document& document) {
    // A copy of its own, not const: a capture of the const reference would be copied again
    // into the plan.
    QFuture<Plan> plan = QtConcurrent::run(QThreadPool::globalInstance(), [document = Document(document)]() mutable -> Plan {
        try {
            return std::make_shared<const ReadingPlan>(std::move(document), sectionSizes, true);
        } catch (...) {
            return nullptr; // the tab builds its own, and meets the failure there
        }
    });
    std::lock_guard guard(lock_);
    id_ = document.id;
    plan_ = std::move(plan);
}

std::optional<QFuture<PlansAhead::Plan>> PlansAhead::making(const QUuid& id) const {
    std::lock_guard guard(lock_);
    if (plan_.isValid() && id_ == id) return plan_;
    return std::nullopt;
}

PlansAhead::Plan PlansAhead::take(const Document& document) {
    QFuture<Plan> held;
    {
        std::lock_guard guard(lock_);
        if (!plan_.isValid()) return nullptr;
        held = std::exchange(plan_, QFuture<Plan>());
        // Its result may be there a moment before the future reads as finished.
        if (std::exchange(id_, QUuid()) != document.id || !held.isResultReadyAt(0)) return nullptr;
    }
    Plan plan = held.result();
    // Made from the document as it was read: a tab opened on anything else builds its own.
    if (!plan || plan->document != document) return nullptr;
    return plan;
}

void PlansAhead::clear() {
    std::lock_guard guard(lock_);
    plan_ = QFuture<Plan>();
    id_ = QUuid();
}

PlansAhead& plansAhead() {
    static PlansAhead* const shared = new PlansAhead; // never destroyed: a worker may outlive the statics
    return *shared;
}

} // namespace lumera
