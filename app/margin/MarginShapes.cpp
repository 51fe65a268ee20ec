/*
 * Works out the drawing offer from two sources: candidate reads the reader's state of the moment,
 * and couldGo_ holds the gate's last answer. update fetches that answer in a task and emits
 * changed only when it flips, so offer itself never has to wait.
 */
#include "margin/MarginShapes.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

namespace lumera {

QString MarginShape::key() const {
    // A string_view need not end in a zero, so its length is passed on below.
    const std::string_view name = shapeKindText(kind);
    return QStringLiteral("%1/%2/%3")
        .arg(section)
        .arg(sentence)
        .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// The model is also the QObject parent, so it deletes this object.
MarginShapes::MarginShapes(MarginModel& model) : QObject(&model), model_(&model) {}

std::optional<MarginShapes::Offer> MarginShapes::candidate() const {
    if (!model_)
        return std::nullopt;
    const MarginDisplay& display = model_->display();
    ReaderSession* session = model_->session();
    if (display.show() != MarginShow::margin || display.speak() != MarginSpeak::reads || !session ||
        !session->settings().readWithClaude() || session->screen() != ReaderSession::Screen::page)
        return std::nullopt;
    const ReadingPlan& plan = session->plan();
    const ReadingPlan::Section* section = plan.section(session->position());
    if (!section || !section->tokens.contains(session->position()) || !section->shape)
        return std::nullopt;
    const auto words = wordRange(plan, section->shape->sentence);
    const auto visible = model_->page().visibleTokens();
    // The words' last is included while the visible upper is not. With tokens 100 to 200 visible,
    // words 90 to 100 still count as on screen and words 200 to 210 do not.
    if (!words || !visible || words->first >= visible->upper || words->last < visible->lower)
        return std::nullopt;
    return Offer{MarginShape{section->shape->kind, section->index, section->shape->sentence}, *words};
}

std::optional<MarginShapes::Offer> MarginShapes::offer() const {
    if (!couldGo_ || !model_)
        return std::nullopt;
    auto offered = candidate();
    if (!offered)
        return std::nullopt;
    // One figure thread that overlaps the sentence's words withdraws the offer, whether or not its
    // figure has arrived. Figure threads without a range are passed over.
    for (const MarginThread& thread : model_->ledger().threads())
        if (thread.kind == MarginThread::Kind::draw && thread.range && thread.range->overlaps(offered->second))
            return std::nullopt;
    return offered;
}

void MarginShapes::update() {
    if (!model_ || !candidate())
        return;
    ReaderSession* session = model_->session();
    if (!session || !session->host())
        return;
    const QString spot = model_->pageKey();
    if (askedFor_ == spot)
        return;
    // Noted before the answer is in, so further updates on the same spot start no second check.
    askedFor_ = spot;
    // A check still running for an earlier spot is cancelled, so its late answer cannot change
    // couldGo_.
    if (asking_)
        asking_->cancel();
    QPointer<MarginShapes> self(this);
    asking_ = MarginTask::start([self](MarginTask task) -> QCoro::Task<> {
        ReaderSession* session = self->model_ ? self->model_->session() : nullptr;
        ReaderHost* host = session ? session->host() : nullptr;
        if (!host)
            co_return;
        const ReaderHost::MemoryRoute route = co_await host->memoryRoute();
        if (!self || task.isCancelled())
            co_return;
        const bool ready = std::holds_alternative<ModelConnection>(route);
        if (ready != self->couldGo_) {
            self->couldGo_ = ready;
            emit self->changed();
        }
    });
}

void MarginShapes::cancel() {
    if (asking_)
        asking_->cancel();
    asking_.reset();
    // With the spot forgotten, the next update asks the gate again. couldGo_ keeps its last answer
    // until then.
    askedFor_.reset();
}

} // namespace lumera
