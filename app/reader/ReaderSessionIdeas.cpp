/*
 * Works out what stands beside the page for the section at position_: its key ideas, where each
 * lies relative to the words on screen, and the glosses of terms used there. Ideas are read
 * through ideaPlan, which may be a held copy, while their sentence indices are looked up in plan_,
 * so each index is checked against plan_ first. Clicks and hovers share ideaLit_: lightSentence
 * brings the sentence into view and lights it for a while, and hoverIdea lights it until the
 * pointer leaves.
 */
#include "reader/ReaderSession.h"

#include "Library/Highlights/MarginThread.h"
#include "Reading/TermUse.h"
#include "Reading/TextFolding.h"

#include <set>

// Key ideas beside the page, term glosses, and the sentence lit when the reader goes to one.

namespace lumera {

namespace {

// Seconds a clicked idea or definition stays lit.
constexpr double lightSeconds = 1.6;
// Words of a section's label on a term card.
constexpr int glossLabelWords = 6;

} // namespace

// While a plan is held the ideas come from the held copy, or from nowhere if there is none; the
// live plan is not a fallback then. The pointer refers to the session's own plan, so don't keep it
// across a change of plan.
const ReadingPlan* ReaderSession::ideaPlan() const {
    if (planHeld_)
        return heldPlan_ ? &*heldPlan_ : nullptr;
    return plan_.get();
}

std::vector<QString> ReaderSession::keyIdeas() const {
    const ReadingPlan* ideas = ideaPlan();
    const ReadingPlan::Section* section = ideas ? ideas->section(position_) : nullptr;
    return section ? section->keyIdeas : std::vector<QString>{};
}

std::vector<ReaderSession::IdeaBeside> ReaderSession::ideasBeside() const {
    const ReadingPlan* ideas = ideaPlan();
    const ReadingPlan::Section* section = ideas ? ideas->section(position_) : nullptr;
    if (!section)
        return {};
    // The section's upper token is exclusive, so upper - 1 is its last one.
    const bool endShown = shownTokens_ && shownTokens_->contains(section->tokens.upper - 1);
    std::vector<IdeaBeside> beside;
    for (std::size_t i = 0; i < section->keyIdeas.size(); ++i) {
        IdeaBeside idea{section->keyIdeas[i], std::nullopt, IdeaStand::here, false};
        // ideaSentences matches keyIdeas by index but may be shorter. An idea without a usable
        // sentence keeps the stand it was made with, here.
        if (i < section->ideaSentences.size())
            idea.sentence = section->ideaSentences[i];
        if (idea.sentence && shownTokens_ && *idea.sentence >= 0 &&
            *idea.sentence < int(plan_->sentences.size())) {
            // The sentence's first token decides. With tokens 100 up to but not including 180 on
            // screen, a sentence starting at 90 is read, at 120 here and at 180 ahead. Only read
            // ideas can be closing, and only while the section's end is in view.
            const int first = plan_->sentences[std::size_t(*idea.sentence)].tokens.lower;
            if (first < shownTokens_->lower) {
                idea.stand = IdeaStand::read;
                idea.closing = endShown;
            } else if (first >= shownTokens_->upper) {
                idea.stand = IdeaStand::ahead;
            }
        }
        beside.push_back(std::move(idea));
    }
    return beside;
}

std::vector<int> ReaderSession::ideaSentencesOnPage() const {
    if (screen() != Screen::page || !layout_)
        return {};
    const ReadingPlan* ideas = ideaPlan();
    const ReadingPlan::Section* section = ideas ? ideas->section(position_) : nullptr;
    if (!section)
        return {};
    // Two ideas may rest on the same sentence; the set marks it once and keeps the result in
    // ascending order.
    std::set<int> marked;
    for (const auto& sentence : section->ideaSentences)
        if (sentence && *sentence >= 0 && *sentence < int(plan_->sentences.size()) &&
            layout_->tokens.contains(plan_->sentences[std::size_t(*sentence)].tokens.lower))
            marked.insert(*sentence);
    return {marked.begin(), marked.end()};
}

bool ReaderSession::sentenceOnScreen(int first) const {
    const ReadingPlan::Section* section = plan_->section(position_);
    return shownTokens_ && shownTokens_->contains(first) && section &&
           section->tokens.contains(first);
}

void ReaderSession::lightSentence(int sentence) {
    if (sentence < 0 || sentence >= int(plan_->sentences.size()))
        return;
    const int first = plan_->sentences[std::size_t(sentence)].tokens.lower;
    // A sentence already in view is lit where it is, so the reading position moves and is saved
    // only when a jump is needed.
    if (!sentenceOnScreen(first) && first >= 0 && first < int(plan_->tokens.size())) {
        go(first);
        save();
    }
    assign(ideaLit_, std::optional<int>(sentence), Field::ideaLit);
    // Several lights may be pending; each clears only its own sentence.
    QPointer<ReaderSession> self(this);
    // With sentence 4 lit at 0 s and 9 at 1 s, the callback at 1.6 s finds 9 lit and leaves it. A
    // light under the pointer also stays, and the guarded pointer covers a session destroyed
    // before the callback runs.
    clock_->schedule(clock_->uptime() + lightSeconds, [self, sentence] {
        if (self && self->ideaLit_ == sentence && !self->ideaHovered_)
            self->assign(self->ideaLit_, std::optional<int>(), Field::ideaLit);
    });
}

void ReaderSession::showIdea(std::optional<int> sentence) {
    if (sentence)
        lightSentence(*sentence);
}

// Leaving puts out the light only if it is still this sentence's, so a late leave from one idea
// does not darken the next one just entered.
void ReaderSession::hoverIdea(std::optional<int> sentence, bool hovering) {
    ideaHovered_ = hovering;
    if (hovering)
        assign(ideaLit_, sentence, Field::ideaLit);
    else if (sentence && sentence == ideaLit_)
        assign(ideaLit_, std::optional<int>(), Field::ideaLit);
}

void ReaderSession::hoverIdeaMark(int sentence, bool hovering) {
    hoverIdea(sentence, hovering);
}

// MARK: Term glosses

bool ReaderSession::glossesShown() const {
    return screen() == Screen::page && settings_.readWithClaude() &&
           settings_.marginShow() != MarginShow::off;
}

std::vector<ReadingPlan::TermUse> ReaderSession::termGlosses() const {
    if (!glossesShown() || !layout_)
        return {};
    std::vector<ReadingPlan::TermUse> uses;
    // Either end within the laid-out section is enough, so a use that runs over the section's edge
    // keeps its gloss.
    for (const auto& use : plan_->termUses)
        if (layout_->tokens.contains(use.words.first) || layout_->tokens.contains(use.words.last))
            uses.push_back(use);
    return uses;
}

// Searching termGlosses rather than the plan means that a word has no gloss while glosses are
// hidden. Where uses overlap, the first in plan order wins.
std::optional<ReadingPlan::TermUse> ReaderSession::gloss(int token) const {
    for (const auto& use : termGlosses())
        if (use.words.first <= token && token <= use.words.last)
            return use;
    return std::nullopt;
}

std::optional<ReaderSession::TermGloss> ReaderSession::termGloss(const ReadingPlan::TermUse& use) const {
    if (use.sentence < 0 || use.sentence >= int(plan_->sentences.size()) || use.definedIn < 0 ||
        use.definedIn >= int(plan_->sections.size()))
        return std::nullopt;
    TermGloss made;
    made.sentence = plan_->sentences[std::size_t(use.sentence)].text;
    made.section = plan_->label(plan_->sections[std::size_t(use.definedIn)], glossLabelWords);
    // The term and the sentence are both folded before the search so that like is compared with
    // like.
    const FoldedText folded(made.sentence);
    made.term = folded.find(TextFolding::folded(use.term), 0, made.sentence.size());
    return made;
}

bool ReaderSession::showDefinition(const ReadingPlan::TermUse& use) {
    if (use.sentence < 0 || use.sentence >= int(plan_->sentences.size()))
        return false;
    const int first = plan_->sentences[std::size_t(use.sentence)].tokens.lower;
    // This must be asked before lightSentence, which may move the page and so bring the sentence
    // on screen. The result tells the caller whether a jump was needed.
    const bool moves = !sentenceOnScreen(first);
    lightSentence(use.sentence);
    return moves;
}

} // namespace lumera
