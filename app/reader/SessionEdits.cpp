#include "reader/SessionEdits.h"

#include "reader/ReaderHost.h"
#include "reader/SectionSizes.h"

#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Platform/ErrorSentence.h"
#include "Reading/ReadingPlan.h"

#include <QFutureWatcher>
#include <QPointer>

namespace lumera {

namespace {

const QString couldNotSaveEdit = QStringLiteral("Couldn't save the edit: ");
const QString couldNotMoveNotes = QStringLiteral("Couldn't move the notes: ");

} // namespace

SessionEdits::SessionEdits(SessionEditsHost& host, std::shared_ptr<ReaderClock> clock, QObject* parent)
    : QObject(parent), host_(host), clock_(std::move(clock)) {}

void SessionEdits::accept(const Apply& apply, Done done) {
    Document edited = host_.item().document;
    apply(edited, clock_->now()); // throws when the edit no longer applies
    commit(std::move(edited), std::move(done));
}

bool SessionEdits::undo(const Undo& undo, Done done) {
    Document reverted = host_.item().document;
    if (!undo(reverted, clock_->now())) {
        // A refused undo changes nothing, whatever it left in the copy.
        if (done)
            done(false);
        return false;
    }
    commit(std::move(reverted), std::move(done));
    return true;
}

// The edited document is shown only once the library holds it: a page that showed an edit
// the library never stored would lose it at the next opening.
void SessionEdits::commit(Document edited, Done done) {
    if (edited.blocks == host_.item().document.blocks) {
        if (done)
            done(false);
        return;
    }
    ReaderHost* owner = host_.owner();
    if (!owner) {
        host_.install(std::move(edited));
        if (done)
            done(true);
        return;
    }
    LibraryEntry entry = host_.item();
    entry.document = edited;
    const Blocks before = host_.item().document.blocks;
    QPointer<SessionEdits> self(this);
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [self, watcher, owner, edited = std::move(edited), before, done = std::move(done)]() mutable {
                watcher->deleteLater();
                std::exception_ptr failure;
                QString unsettled;
                try {
                    watcher->waitForFinished(); // already finished: rethrows the worker's error
                    unsettled = watcher->result();
                } catch (...) {
                    failure = std::current_exception();
                }
                if (!self)
                    return;
                // The owner that stored it is still the one holding the session.
                const bool sameOwner = self->host_.owner() == owner;
                if (failure) {
                    if (sameOwner)
                        owner->announce(couldNotSaveEdit + errorSentence(failure));
                    if (done)
                        done(false);
                    return;
                }
                // Another change of the text came first: this edit was made against older blocks.
                if (self->host_.item().document.blocks != before) {
                    if (done)
                        done(false);
                    return;
                }
                self->host_.install(std::move(edited));
                if (!unsettled.isEmpty() && sameOwner)
                    owner->announce(couldNotMoveNotes + unsettled);
                if (done)
                    done(true);
            });
    watcher->setFuture(owner->store().off(QThread::NormalPriority, [entry](LibraryStore& store) {
        store.save(entry);
        // The stored highlights and notes follow the new blocks; the edit stands even when
        // they cannot, and the reader is told.
        try {
            store.settleAnchors(entry.document.id, ReadingPlan(entry.document, sectionSizes, true));
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }));
}

} // namespace lumera
