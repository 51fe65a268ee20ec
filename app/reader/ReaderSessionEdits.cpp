#include "reader/ReaderMarking.h"
#include "reader/ReaderSession.h"
#include "reader/SectionSizes.h"

#include "Reading/Pacing.h"

// The session's side of an edit: the stored document shown, and the salience written for the
// text now open.

namespace lumera {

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

void ReaderSession::installEdit(Document edited) {
    const auto place = lumera::place(*plan_, position_);
    speed_->pause();
    stopEveryAid();
    const QString oldHash = contentHash();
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
    QString freshHash = Salience::contentHashOf(fresh);
    if (freshHash != oldHash && item_.document.secretsConfirmed) {
        item_.document.secretsConfirmed.reset();
        emit changed(Field::item);
    }
    replacePlan(std::move(fresh));
    contentHash_ = std::move(freshHash);
    citations_ = CitationIndex::make(*plan_);
    emit changed(Field::citations);
    assign(outline_, BookOutline::of(*plan_), Field::outline);
    factors_ = Pacing::normalizedFactors(*plan_);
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
