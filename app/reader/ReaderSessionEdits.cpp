#include "reader/ReaderHost.h"
#include "reader/ReaderMarking.h"
#include "reader/ReaderSession.h"
#include "reader/SectionSizes.h"

#include "Library/LibraryStore.h"
#include "Library/LibraryStoreOff.h"
#include "Platform/Error.h"
#include "Platform/ErrorSentence.h"
#include "Reading/Pacing.h"

#include <QFutureWatcher>
#include <QPointer>

// Block edits accepted or undone in the margin, and the salience written for the text now
// open.

namespace lumera {

namespace {

const QString couldNotSaveEdit = QStringLiteral("Couldn't save the edit: ");
const QString couldNotMoveNotes = QStringLiteral("Couldn't move the notes: ");


} // namespace

void ReaderSession::setSalience(const std::optional<Salience>& salience) {
    if (!salience)
        return;
    item_.document.salience = *salience;
    emit changed(Field::item);
    if (!pageShowsLayout())
        assign(gistOnPages_, salience->gist, Field::gistOnPages);
    if (onSave_)
        onSave_(item_);
}

void ReaderSession::acceptEdit(const EditApply& accept, EditDone done) {
    Document edited = item_.document;
    accept(edited, clock_->now()); // throws when the edit no longer applies
    commitEdit(std::move(edited), std::move(done));
}

bool ReaderSession::undoEdit(const EditUndo& undo, EditDone done) {
    Document reverted = item_.document;
    if (!undo(reverted, clock_->now())) {
        // A refused undo changes nothing, whatever it left in the copy.
        if (done)
            done(false);
        return false;
    }
    commitEdit(std::move(reverted), std::move(done));
    return true;
}

// The edited document is shown only once the library holds it: a page that showed an edit
// the library never stored would lose it at the next opening.
void ReaderSession::commitEdit(Document edited, EditDone done) {
    if (edited.blocks == item_.document.blocks) {
        if (done)
            done(false);
        return;
    }
    if (!host_) {
        installEdit(std::move(edited));
        if (done)
            done(true);
        return;
    }
    LibraryEntry entry = item_;
    entry.document = edited;
    const std::vector<Block> before = item_.document.blocks;
    QPointer<ReaderSession> self(this);
    ReaderHost* host = host_;
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this,
            [self, watcher, host, edited = std::move(edited), before, done = std::move(done)]() mutable {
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
                if (failure) {
                    if (self->host_ == host && host)
                        host->announce(couldNotSaveEdit + errorSentence(failure));
                    if (done)
                        done(false);
                    return;
                }
                // Another change of the text came first: this edit was made against older blocks.
                if (self->item_.document.blocks != before) {
                    if (done)
                        done(false);
                    return;
                }
                self->installEdit(std::move(edited));
                if (!unsettled.isEmpty() && self->host_ == host && host)
                    host->announce(couldNotMoveNotes + unsettled);
                if (done)
                    done(true);
            });
    watcher->setFuture(host_->store().off(QThread::NormalPriority, [entry](LibraryStore& store) {
        store.save(entry);
        // The stored highlights and notes follow the new blocks; the edit stands even when
        // they cannot, and the reader is told.
        try {
            store.settleAnchors(entry.document.id,
                                ReadingPlan(entry.document, sectionSizes, true));
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    }));
}

void ReaderSession::installEdit(Document edited) {
    const auto place = lumera::place(*plan_, position_);
    speed_->pause();
    stopEveryAid();
    const QString oldHash = Salience::contentHashOf(*plan_);
    item_.document = std::move(edited);
    emit changed(Field::item);
    assign(planHeld_, false, Field::planHeld);
    heldPlan_.reset();
    emit changed(Field::heldPlan);
    ReadingPlan fresh(item_.document, sectionSizes, true);

    int token = position_;
    if (place)
        if (const auto found = lumera::token(fresh, *place))
            token = *found;
    token = std::clamp(token, 0, std::max(int(fresh.tokens.size()) - 1, 0));
    setPosition(token); // runs its effect against the old plan, as the reader left it

    // A confirmation to send credentials covered the text the reader saw, not new text.
    if (Salience::contentHashOf(fresh) != oldHash && item_.document.secretsConfirmed) {
        item_.document.secretsConfirmed.reset();
        emit changed(Field::item);
    }
    replacePlan(std::move(fresh));
    citations_ = CitationIndex::make(*plan_);
    emit changed(Field::citations);
    assign(outline_, BookOutline::of(*plan_), Field::outline);
    factors_ = Pacing::normalizedFactors(plan_->tokens);
    scroll_.pending = SectionScroll::Anchor::keeping(position_);
    refreshLayout();
    item_.position = position_;
    emit changed(Field::item);
    if (onSave_)
        onSave_(item_);

    std::vector<Highlight> settled = highlights_->all();
    for (Highlight& highlight : settled)
        if (highlight.words)
            if (auto words = highlight.words->settled(*plan_))
                highlight.words = std::move(*words);
    highlights_->set(std::move(settled));
    marking().askForSummary();
}

} // namespace lumera
