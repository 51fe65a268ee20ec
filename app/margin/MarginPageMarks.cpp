/*
 * Turns signals from the session, source pane, ledger, display settings and page geometry into one
 * rebuild of a marks snapshot. Whichever signal arrives, the snapshot is made afresh from current
 * state, compared with the stored one, and announced through marksChanged only when it differs.
 * The connections therefore decide when to rebuild, not what changed. A new input to the snapshot
 * needs its own trigger, or the page keeps its old marks.
 */
#include "margin/MarginModel.h"

#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderSession.h"

// The margin following its session (the page's moves, a new plan after an edit) and the
// marks it hands the page: the words of its threads, the words asked about and the
// sentences its citations and figures point at.

namespace lumera {

namespace {

MarginMarks::Show marksShow(MarginShow show) {
    switch (show) {
    case MarginShow::margin: return MarginMarks::Show::margin;
    case MarginShow::marks: return MarginMarks::Show::marks;
    case MarginShow::off: return MarginMarks::Show::off;
    }
    return MarginMarks::Show::margin;
}

// Thread ids reach the marks as text without braces; focused, hovered and the thread list must
// share this one form to match.
QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

} // namespace

// Needs a live session, and adds its connections anew on each call, so a second call for the same
// session would double every reaction.
void MarginModel::followSession() {
    using F = ReaderSession::Field;
    connect(session_, &ReaderSession::changed, this, [this](F field) {
        switch (field) {
        case F::shownTokens:
            pageDidChange();
            break;
        case F::plan:
            // An accepted or undone edit moved the words: the threads in hand follow them as
            // the stored ones did.
            if (session_ && ledger_)
                ledger_->settle(session_->plan());
            break;
        default: break;
        }
        // Runs after the switch, so on a new plan the ledger has been asked to settle before the
        // marks read its ranges.
        if (field == F::shownTokens || field == F::plan || field == F::phase || field == F::style ||
            field == F::showsOverview || field == F::showsPreviously || field == F::keysOpen ||
            field == F::layout)
            refreshMarks();
    });
    connect(&session_->sourcePane(), &SourcePaneModel::changed, this,
            [this](SourcePaneModel::Field field) {
                if (field == SourcePaneModel::Field::shownClaim)
                    refreshMarks();
            });
    connect(session_, &ReaderSession::moved, this, &MarginModel::resetForMove);
    connect(this, &MarginModel::changed, this, [this](Field field) {
        if (field == Field::focus || field == Field::hover || field == Field::citeSentence ||
            field == Field::citeHover || field == Field::figureCite || field == Field::comparing)
            refreshMarks();
    });
    connect(&ledger(), &MarginThreads::changed, this, [this](MarginThreads::Field field) {
        if (field == MarginThreads::Field::threads)
            refreshMarks();
    });
    connect(&display_, &MarginDisplay::showChanged, this, &MarginModel::refreshMarks);
    connect(&display_, &MarginDisplay::speakChanged, this, &MarginModel::refreshMarks);
    PageSelection& page = this->page();
    for (auto signal : {&PageSelection::layoutChanged, &PageSelection::offsetChanged,
                        &PageSelection::viewportChanged})
        connect(&page, signal, this, &MarginModel::refreshMarks);
}

void MarginModel::refreshMarks() {
    MarginMarks made;
    made.show = marksShow(display_.show());
    const auto* presence = focus_.as<MarginFocus::Presence>();
    // A presence focus carries its own inChat flag, so the marks can stay in the chat state while
    // that view holds the focus.
    made.inChat = focus_.is<MarginFocus::Chat>() || (presence && presence->inChat);
    if (const auto open = openThread())
        made.focused = idText(*open);
    if (hover_)
        made.hovered = idText(*hover_);
    for (const MarginThread& thread : markedThreads())
        made.threads.push_back({idText(thread.id), thread.range, showsMark(thread)});
    made.compared = comparedRanges();
    if (const auto* asking = focus_.as<MarginFocus::Asking>())
        made.asking = asking->range;
    made.citeSentence = citeSentence_;
    // A sentence number means something only within its own document, so a hovered citation of
    // another document leaves the field unset.
    if (citeHover_ && session_ && citeHover_->citation.document == session_->item().document.id)
        made.citeHoverSentence = citeHover_->citation.sentence;
    made.figureCite = figureCite_;
    // Every scroll step lands here too; an equal snapshot ends the round without waking the
    // listeners.
    if (made == marks_)
        return;
    // Stored before the signal goes out, so a listener that reads the marks meets the new ones.
    marks_ = std::move(made);
    emit marksChanged();
}

void MarginModel::onMarksChanged(QObject* context, std::function<void()> changed) {
    connect(this, &MarginModel::marksChanged, context, std::move(changed));
}

} // namespace lumera
