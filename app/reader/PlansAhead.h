#pragma once

#include "Reading/ReadingPlan.h"

#include <QFuture>
#include <QUuid>
#include <memory>
#include <mutex>
#include <optional>

namespace lumera {

// The reading plan of a document about to open in a tab, made on a worker as soon as the
// document is read: a long book's plan takes tens of milliseconds, which the new tab would
// otherwise spend on the main thread while the reader waits for its overview. One plan is
// held at a time, until its tab takes it or another is begun.
class PlansAhead {
public:
    using Plan = std::shared_ptr<const ReadingPlan>;

    // Begins the document's plan; one begun before for another document is let go. Any
    // thread.
    void start(const Document& document);
    // The plan being made for the document with this id, to wait for; none when there is none.
    std::optional<QFuture<Plan>> making(const QUuid& id) const;
    // The plan made from this very document, once it is made; handed over once. Anything
    // else held is let go, so a tab that builds its own plan leaves none behind.
    Plan take(const Document& document);
    void clear();

private:
    mutable std::mutex lock_;
    QUuid id_;
    QFuture<Plan> plan_;
};

// The application's one.
PlansAhead& plansAhead();

} // namespace lumera
