/*
 * Answers which key ideas and term definitions belong beside the host's current section, and keeps
 * at most one sentence lit. Ideas and glosses are not cached: each query reads the plan, position
 * and token ranges from the host again, so the changing state is just the lit sentence and the
 * hover flag. A click moves the page if needed, lights the sentence and schedules its clearing;
 * hovering sets and clears the light directly. The ideas come from the host's idea plan but their
 * sentence indexes are looked up in its current plan, so each index is range-checked before use.
 */
#include "reader/KeyIdeas.h"

#include "Library/Highlights/MarginThread.h"
#include "Reading/TermUse.h"
#include "Reading/TextFolding.h"

#include <QPointer>
#include <set>

namespace lumera {

namespace {

// Seconds a clicked idea or definition stays lit.
constexpr double ideaLightSeconds = 1.6;
// Words of a section's label on a term card.
constexpr int glossLabelWords = 6;

} // namespace

KeyIdeas::KeyIdeas(KeyIdeasHost& host, std::shared_ptr<ReaderClock> clock, ReaderSettings settings,
                   QObject* parent)
    : QObject(parent), host_(host), clock_(std::move(clock)), settings_(std::move(settings)) {}

void KeyIdeas::setLit(std::optional<int> sentence) {
    if (lit_ == sentence)
        return;
    lit_ = sentence;
    emit changed(Field::lit);
}

// The pointer reaches into the host's plan, so use it at once and do not store it.
const ReadingPlan::Section* KeyIdeas::ideaSection() const {
    const ReadingPlan* ideas = host_.ideaPlan();
    return ideas ? ideas->section(host_.position()) : nullptr;
}

std::vector<QString> KeyIdeas::inSection() const {
    const ReadingPlan::Section* section = ideaSection();
    return section ? section->keyIdeas : std::vector<QString>{};
}

// Places each idea by the first token of its sentence. With tokens 100 to 200 shown, upper end
// excluded, a first token of 90 gives read, 150 here and 200 ahead.
std::vector<KeyIdeas::IdeaBeside> KeyIdeas::beside() const {
    const ReadingPlan::Section* section = ideaSection();
    if (!section)
        return {};
    const ReadingPlan& plan = host_.plan();
    const std::optional<TokenRange> shown = host_.shownTokens();
    // The upper end is exclusive, so the section's last token is one below it. Ideas already read
    // count as closing once that token is shown.
    const bool endShown = shown && shown->contains(section->tokens.upper - 1);
    std::vector<IdeaBeside> beside;
    for (std::size_t i = 0; i < section->keyIdeas.size(); ++i) {
        IdeaBeside idea{section->keyIdeas[i], std::nullopt, IdeaStand::here, false};
        // The sentence list may be shorter than the idea list; an idea beyond its end keeps no
        // sentence and stays at here.
        if (i < section->ideaSentences.size())
            idea.sentence = section->ideaSentences[i];
        if (idea.sentence && shown && *idea.sentence >= 0 && *idea.sentence < int(plan.sentences.size())) {
            const int first = plan.sentences[std::size_t(*idea.sentence)].tokens.lower;
            if (first < shown->lower) {
                idea.stand = IdeaStand::read;
                idea.closing = endShown;
            } else if (first >= shown->upper) {
                idea.stand = IdeaStand::ahead;
            }
        }
        beside.push_back(std::move(idea));
    }
    return beside;
}

std::vector<int> KeyIdeas::sentencesOnPage() const {
    const std::optional<TokenRange> laid = host_.laidTokens();
    if (!host_.onPage() || !laid)
        return {};
    const ReadingPlan::Section* section = ideaSection();
    if (!section)
        return {};
    const ReadingPlan& plan = host_.plan();
    // Two ideas may name the same sentence; the set keeps it once and gives the result in
    // ascending order.
    std::set<int> marked;
    for (const auto& sentence : section->ideaSentences)
        if (sentence && *sentence >= 0 && *sentence < int(plan.sentences.size()) &&
            laid->contains(plan.sentences[std::size_t(*sentence)].tokens.lower))
            marked.insert(*sentence);
    return {marked.begin(), marked.end()};
}

// Being shown is not enough: the token must also lie in the section at the position.
bool KeyIdeas::sentenceOnScreen(int first) const {
    const ReadingPlan::Section* section = host_.plan().section(host_.position());
    const std::optional<TokenRange> shown = host_.shownTokens();
    return shown && shown->contains(first) && section && section->tokens.contains(first);
}

void KeyIdeas::lightSentence(int sentence) {
    const ReadingPlan& plan = host_.plan();
    if (sentence < 0 || sentence >= int(plan.sentences.size()))
        return;
    const int first = plan.sentences[std::size_t(sentence)].tokens.lower;
    if (!sentenceOnScreen(first) && first >= 0 && first < int(plan.tokens.size()))
        host_.goTo(first);
    // Lit after the move, so listeners hear of the light once the host has been sent to the
    // sentence.
    setLit(sentence);
    // Several lights may be pending; each clears only its own sentence.
    QPointer<KeyIdeas> self(this);
    clock_->schedule(clock_->uptime() + ideaLightSeconds, [self, sentence] {
        // Fires later, so it checks that this object still exists and leaves the light alone while
        // the pointer hovers.
        if (self && self->lit_ == sentence && !self->hovered_)
            self->setLit(std::nullopt);
    });
}

void KeyIdeas::show(std::optional<int> sentence) {
    if (sentence)
        lightSentence(*sentence);
}

void KeyIdeas::hover(std::optional<int> sentence, bool hovering) {
    hovered_ = hovering;
    if (hovering)
        setLit(sentence);
    else if (sentence && sentence == lit_)
        setLit(std::nullopt);
}

void KeyIdeas::hoverMark(int sentence, bool hovering) {
    hover(sentence, hovering);
}

// MARK: Term glosses

bool KeyIdeas::glossesShown() const {
    return host_.onPage() && settings_.readWithClaude() && settings_.marginShow() != MarginShow::off;
}

std::vector<ReadingPlan::TermUse> KeyIdeas::termGlosses() const {
    const std::optional<TokenRange> laid = host_.laidTokens();
    if (!glossesShown() || !laid)
        return {};
    std::vector<ReadingPlan::TermUse> uses;
    // Either end on the laid-out tokens is enough, so a term of several words that crosses the
    // edge is kept.
    for (const auto& use : host_.plan().termUses)
        if (laid->contains(use.words.first) || laid->contains(use.words.last))
            uses.push_back(use);
    return uses;
}

std::optional<ReadingPlan::TermUse> KeyIdeas::gloss(int token) const {
    // Both ends of a use's words are inclusive, unlike token ranges. Where uses overlap, the first
    // in plan order wins.
    for (const auto& use : termGlosses())
        if (use.words.first <= token && token <= use.words.last)
            return use;
    return std::nullopt;
}

std::optional<KeyIdeas::TermGloss> KeyIdeas::termGloss(const ReadingPlan::TermUse& use) const {
    const ReadingPlan& plan = host_.plan();
    if (use.sentence < 0 || use.sentence >= int(plan.sentences.size()) || use.definedIn < 0 ||
        use.definedIn >= int(plan.sections.size()))
        return std::nullopt;
    TermGloss made;
    made.sentence = plan.text(plan.sentences[std::size_t(use.sentence)]);
    made.section = plan.label(plan.sections[std::size_t(use.definedIn)], glossLabelWords);
    const FoldedText folded(made.sentence);
    // Sentence and term are both folded before comparing, so they can match where their raw
    // spelling differs.
    made.term = folded.find(TextFolding::folded(use.term), 0, made.sentence.size());
    return made;
}

bool KeyIdeas::showDefinition(const ReadingPlan::TermUse& use) {
    const ReadingPlan& plan = host_.plan();
    if (use.sentence < 0 || use.sentence >= int(plan.sentences.size()))
        return false;
    const int first = plan.sentences[std::size_t(use.sentence)].tokens.lower;
    // Must be asked before lighting, which may itself bring the sentence onto the screen.
    const bool moves = !sentenceOnScreen(first);
    lightSentence(use.sentence);
    return moves;
}

} // namespace lumera
