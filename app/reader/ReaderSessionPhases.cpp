/*
 * Moves the reader between phases and keeps the takeaway selection. continueReading acts by phase:
 * it leaves a card for the next token or the end of the section, leaves the takeaways for the
 * finished phase, and toggles playback while reading. The selection is an optional index into the
 * list from currentTakeaways; stepping and picking are ignored outside the takeaways phase.
 */
#include "reader/ReaderSession.h"

#include <algorithm>

// Continue, start over and the choice of a takeaway: the moves between the phases.

namespace lumera {

std::vector<Salience::Takeaway> ReaderSession::currentTakeaways() const {
    const auto salience = currentSalience();
    if (!salience || !salience->takeaways)
        return {};
    return *salience->takeaways;
}

void ReaderSession::continueReading() {
    switch (phase_) {
    case Phase::card: {
        setPhase(Phase::reading);
        const ReadingPlan::Section* section = plan_->section(position_);
        if (!section)
            return;
        // tokens.upper is one past the last token: in a section from 10 to 20, a card at 19 ends
        // the section.
        if (position_ == section->tokens.upper - 1) {
            // The copy stays valid even if the plan that section points into is replaced during
            // the call.
            const ReadingPlan::Section finished = *section;
            finishSection(finished);
            return;
        }
        position_ += 1;
        emit changed(Field::position);
        positionEffect();
        speed_->play();
        return;
    }
    case Phase::takeaways:
        assign(selectedTakeaway_, std::optional<int>(), Field::selectedTakeaway);
        setPhase(Phase::finished);
        return;
    case Phase::finished:
        return;
    case Phase::reading:
        if (speed_->playing())
            speed_->pause();
        else
            speed_->play();
        return;
    }
}

void ReaderSession::startOver() {
    speed_->pause();
    item_.finishedAt.reset();
    emit changed(Field::item);
    assign(lookHold_, std::optional<int>(), Field::lookHold);
    assign(selectedTakeaway_, std::optional<int>(), Field::selectedTakeaway);
    go(0);
    save();
}

void ReaderSession::stepTakeaway(int step) {
    if (phase_ != Phase::takeaways)
        return;
    const int count = int(currentTakeaways().size());
    if (count == 0)
        return;
    // With nothing selected the base lies just outside the list: of 4 takeaways, step 1 goes from
    // -1 to 0 and step -1 from 4 to 3.
    const int base = selectedTakeaway_.value_or(step > 0 ? -1 : count);
    assign(selectedTakeaway_, std::optional<int>(std::clamp(base + step, 0, count - 1)),
           Field::selectedTakeaway);
}

void ReaderSession::selectTakeaway(int index) {
    if (phase_ != Phase::takeaways)
        return;
    if (index < 0 || index >= int(currentTakeaways().size()))
        return;
    if (selectedTakeaway_ == index)
        assign(selectedTakeaway_, std::optional<int>(), Field::selectedTakeaway);
    else
        assign(selectedTakeaway_, std::optional<int>(index), Field::selectedTakeaway);
}

} // namespace lumera
