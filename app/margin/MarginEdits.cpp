/*
 * Carries a proposal through its states in the margin model. receiveEdits lands proposals in
 * threads; acceptEdit and undoEdit run a shared copy of the proposal on the document through the
 * session's edits, and write that copy to the ledger once the change is stored; rejectEdit removes
 * the thread. editAnchor works out the words a thread hangs on when it lands, is accepted or is
 * undone. comparing_ names the one thread under comparison and lostHighlights_ keeps, by thread,
 * the highlights an acceptance broke; the cards redraw on changes to either.
 */
#include "margin/MarginModel.h"

#include "Reading/WordDiff.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderHost.h"
#include "reader/ReaderSession.h"

#include <algorithm>

// Edits Claude proposed in the margin: landing them in change threads, what each card
// shows, accepting, undoing and rejecting them, the words a compared proposal takes away and
// the highlights an accepted edit left without words.

namespace lumera {

namespace {

const QString changedAskAgain = QStringLiteral("The text changed since. Ask again");
const QString changedNotUndone = QStringLiteral("The text changed since. Nothing was undone");

MarginThread::Message proposalMessage(const BlockProposal& proposal) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = MarginThread::Message::Who::claude;
    message.edit = proposal;
    return message;
}

// An index outside the document gives no range, negative ones included.
std::optional<WordRange> blockWords(const ReadingPlan& plan, int index) {
    const auto& blocks = plan.document.blocks;
    if (index < 0 || index >= int(blocks.size()))
        return std::nullopt;
    return wordRange(plan, blocks[std::size_t(index)].id);
}

// Compared word by word; any other block goes whole.
bool hasWordsOfItsOwn(const Block& block) {
    using Case = Block::Kind::Case;
    return block.kind.is(Case::heading) || block.kind.is(Case::listItem) ||
           block.kind.is(Case::paragraph) || block.kind.is(Case::quote);
}

// The highlights whose words still read the same in `plan`.
std::vector<Highlight> settledHighlights(const std::vector<Highlight>& highlights, const ReadingPlan& plan) {
    std::vector<Highlight> settled;
    // Highlights without words are left out, which is why landAccepted can read `words` unchecked.
    for (const Highlight& highlight : highlights)
        if (highlight.words && highlight.words->settled(plan))
            settled.push_back(highlight);
    return settled;
}

} // namespace

// An accepted edit is anchored on the blocks it added, from the first with words to the last.
// Token ranges exclude their upper end: blocks at 10 to 14 and 14 to 20 give words 10 to 19. A
// proposal in another state hangs on the block it edits, or on the document's first block if it
// names none.
std::optional<WordRange> MarginModel::editAnchor(const BlockProposal& proposal, const ReadingPlan& plan) {
    const auto& blocks = plan.document.blocks;
    if (proposal.state == BlockProposal::State::accepted && proposal.change) {
        std::optional<IndexRange> first;
        std::optional<IndexRange> last;
        for (const QString& id : proposal.change->added) {
            const auto found = plan.blockTokens.find(id);
            // Added blocks that are absent from the plan or have no tokens cannot carry an anchor.
            if (found == plan.blockTokens.end() || found->second.isEmpty())
                continue;
            if (!first)
                first = found->second;
            last = found->second;
        }
        if (first)
            return wordRange(plan, first->lower, last->upper - 1);
        // Nothing added has words, as after a deletion, so the thread moves to the block now at
        // the place of the change, or to the last block if that place is past the end.
        const int at = proposal.change->at;
        if (at >= 0 && at < int(blocks.size()))
            return blockWords(plan, at);
        return blocks.empty() ? std::nullopt : blockWords(plan, int(blocks.size()) - 1);
    }
    if (proposal.edit.block)
        return wordRange(plan, *proposal.edit.block);
    return blocks.empty() ? std::nullopt : blockWords(plan, 0);
}

// Stale proposals are left out, as they no longer stand in the document.
std::vector<MarginThread> MarginModel::pendingEdits() {
    std::vector<MarginThread> pending;
    if (!session_)
        return pending;
    const Document& document = session_->item().document;
    for (const MarginThread& thread : ledger().threads())
        if (const auto edit = thread.edit(); edit && edit->state == BlockProposal::State::pending &&
                                             edit->stands(document))
            pending.push_back(thread);
    // Reading order by first word; threads without a range count as 0, and ties keep the ledger's
    // order.
    std::stable_sort(pending.begin(), pending.end(), [](const MarginThread& a, const MarginThread& b) {
        return (a.range ? a.range->first : 0) < (b.range ? b.range->first : 0);
    });
    return pending;
}

// Accepted and rejected come from the proposal itself, while open or stale is worked out on each
// call from the current document and is not stored. Without a session a pending edit reads as
// rejected, which hides its card.
MarginModel::EditState MarginModel::editState(const BlockProposal& proposal) const {
    switch (proposal.state) {
    case BlockProposal::State::accepted: return EditState::accepted;
    case BlockProposal::State::rejected: return EditState::rejected;
    case BlockProposal::State::pending: break;
    }
    if (!session_)
        return EditState::rejected;
    return proposal.stands(session_->item().document) ? EditState::open : EditState::stale;
}

void MarginModel::acceptEdit(const QUuid& id) { acceptEdit(id, {}); }

// `then` also runs when there is nothing to accept or the edit is refused, so that acceptInTurn
// moves on to the next id.
void MarginModel::acceptEdit(const QUuid& id, std::function<void()> then) {
    const MarginThread* thread = ledger().thread(id);
    const auto edit = thread ? thread->edit() : std::nullopt;
    if (!session_ || !edit || edit->state != BlockProposal::State::pending) {
        if (then)
            then();
        return;
    }
    ReaderSession& session = *session_;
    // Taken before the edit: later, highlights that were already broken could not be told from
    // those this edit breaks.
    const std::vector<Highlight> before = settledHighlights(session.highlights().all(), session.plan());
    // Shared by both callbacks: the first applies it to the document, the second lands the same
    // object. The ledger's proposal stays pending until then.
    auto accepted = std::make_shared<BlockProposal>(*edit);
    QPointer<MarginModel> self(this);
    try {
        session.edits().accept(
            [accepted](Document& document, Date at) { accepted->accept(document, at); },
            [self, id, accepted, before, then](bool stored) {
                // The model may be gone by the time the change is stored, and a failed store
                // leaves the thread as it was.
                if (self && stored)
                    self->landAccepted(id, *accepted, before);
                if (then)
                    then();
            });
    } catch (...) {
        if (ReaderHost* host = this->host())
            host->announce(changedAskAgain);
        if (then)
            then();
    }
}

void MarginModel::landAccepted(const QUuid& id, const BlockProposal& accepted,
                               const std::vector<Highlight>& before) {
    if (!session_)
        return;
    // Read now rather than passed from acceptEdit, since lost highlights and the anchor are judged
    // by the plan after the edit.
    const ReadingPlan& plan = session_->plan();
    std::vector<Highlight> lost;
    for (const Highlight& highlight : before)
        if (!highlight.words->settled(plan))
            lost.push_back(highlight);
    // The edit is no longer open, so there is nothing left to compare.
    if (comparing_ == id)
        setComparing(std::nullopt);
    const auto anchor = editAnchor(accepted, plan);
    ledger().update(id, [&](MarginThread& thread) {
        thread.setEdit(accepted);
        // Without an anchor, as in an emptied document, the thread keeps its old range.
        if (anchor)
            thread.range = anchor;
    });
    if (!lost.empty()) {
        lostHighlights_[id] = std::move(lost);
        emit changed(Field::lostHighlights);
    }
}

// The ids are fixed at the start, in reading order; edits that arrive during the run are not taken
// in.
void MarginModel::acceptAll() {
    std::vector<QUuid> ids;
    for (const MarginThread& thread : pendingEdits())
        ids.push_back(thread.id);
    acceptInTurn(std::move(ids), 0);
}

// Each acceptance is stored before the next starts, so that the next one is tried against
// the text the first left.
void MarginModel::acceptInTurn(std::vector<QUuid> ids, std::size_t next) {
    if (next >= ids.size())
        return;
    // Copied out before the lambda below moves the list away.
    const QUuid id = ids[next];
    QPointer<MarginModel> self(this);
    acceptEdit(id, [self, ids = std::move(ids), next]() mutable {
        if (self)
            self->acceptInTurn(std::move(ids), next + 1);
    });
}

// Mirrors acceptEdit: a shared copy is undone on the document, then written to the ledger with an
// anchor worked out from the restored plan.
void MarginModel::undoEdit(const QUuid& id) {
    const MarginThread* thread = ledger().thread(id);
    const auto edit = thread ? thread->edit() : std::nullopt;
    if (!session_ || !edit || edit->state != BlockProposal::State::accepted)
        return;
    auto undone = std::make_shared<BlockProposal>(*edit);
    QPointer<MarginModel> self(this);
    const bool undoing = session_->edits().undo(
        [undone](Document& document, Date at) { return undone->undo(document, at); },
        [self, id, undone](bool stored) {
            if (!self || !stored || !self->session_)
                return;
            const auto anchor = editAnchor(*undone, self->session_->plan());
            self->ledger().update(id, [&](MarginThread& thread) {
                thread.setEdit(*undone);
                if (anchor)
                    thread.range = anchor;
            });
            // The list belonged to the acceptance, so it goes with it; the signal is sent just
            // when there was one.
            if (self->lostHighlights_.erase(id) > 0)
                emit self->changed(Field::lostHighlights);
        });
    // A false result means the undo did not go ahead: the thread stays accepted and the reader is
    // told.
    if (!undoing)
        if (ReaderHost* host = this->host())
            host->announce(changedNotUndone);
}

// Ends the comparison first, so comparing_ does not go on naming a removed thread. The proposal is
// not marked rejected; it goes with its thread.
void MarginModel::rejectEdit(const QUuid& id) {
    if (comparing_ == id)
        setComparing(std::nullopt);
    removeThread(id);
}

void MarginModel::toggleCompare(const QUuid& id) {
    setComparing(comparing_ == id ? std::nullopt : std::optional<QUuid>(id));
}

// Passes on the field that cards redraw on, so changes to comparing_ should come through here.
void MarginModel::setComparing(std::optional<QUuid> id) { assign(comparing_, id, Field::comparing); }

// Gives the words in the current plan that the compared proposal would take away. The list is
// empty for an insertion, which takes none.
std::vector<WordRange> MarginModel::comparedRanges() {
    std::vector<WordRange> ranges;
    if (!comparing_ || !session_)
        return ranges;
    const MarginThread* thread = ledger().thread(*comparing_);
    const auto edit = thread ? thread->edit() : std::nullopt;
    // comparing_ can still name a thread whose edit has since gone stale, and its word positions
    // would no longer fit the text.
    if (!edit || editState(*edit) != EditState::open)
        return ranges;
    if (edit->edit.action == BlockEdit::Action::insert || !edit->edit.block)
        return ranges;
    const ReadingPlan& plan = session_->plan();
    const auto tokens = plan.blockTokens.find(*edit->edit.block);
    if (tokens == plan.blockTokens.end())
        return ranges;
    const IndexRange block = tokens->second;
    const bool wordByWord = edit->edit.action == BlockEdit::Action::replace && edit->before &&
                            hasWordsOfItsOwn(*edit->before);
    if (!wordByWord) {
        if (auto whole = wordRange(plan, *edit->edit.block))
            ranges.push_back(std::move(*whole));
        return ranges;
    }
    for (const ClosedRange& removed : WordDiff(edit->before, edit->edit.blocks).removed) {
        // The diff counts from the block's own first word: in a block starting at token 40,
        // removed words 2 to 3 become 42 to 43. A range reaching outside the block is skipped.
        const int first = block.lower + removed.first;
        const int last = block.lower + removed.last;
        if (block.contains(first) && block.contains(last))
            ranges.push_back(wordRange(plan, first, last));
    }
    return ranges;
}

// Keeping leaves the highlight itself alone; otherwise the host is asked to toggle it. Both
// answers take it off the card's list.
void MarginModel::resolveLostHighlight(const Highlight& highlight, const QUuid& id, bool keep) {
    if (!keep)
        if (ReaderHost* host = this->host())
            host->toggleHighlights({highlight});
    dropLostHighlight(highlight, id);
}

void MarginModel::dropLostHighlight(const Highlight& highlight, const QUuid& id) {
    const auto found = lostHighlights_.find(id);
    if (found == lostHighlights_.end())
        return;
    // Matched by id, as the caller holds a copy. A list left empty is erased, so an entry in the
    // map means there is something to show.
    std::erase_if(found->second, [&](const Highlight& lost) { return lost.id == highlight.id; });
    if (found->second.empty())
        lostHighlights_.erase(found);
    emit changed(Field::lostHighlights);
}

// The first proposal answers in the thread that asked; each further one with an anchor gets a
// change thread of its own.
void MarginModel::receiveEdits(std::vector<BlockProposal> proposals, const QString& why, const QUuid& id,
                               const QString& asked, const MarginTask& task) {
    MarginThreads& ledger = this->ledger();
    // With no proposals the thread gets the writer's reason as a sentence, or is marked not found
    // when the reason is empty.
    if (!session_ || proposals.empty()) {
        MarginThread::Message message;
        message.id = QUuid::createUuid();
        message.who = MarginThread::Message::Who::claude;
        if (why.isEmpty())
            message.notFound = true;
        else
            message.sentences = {MarginThread::Sentence{why, {}}};
        ledger.deliver(message, id, task);
        return;
    }
    const ReadingPlan& plan = session_->plan();
    // If the first proposal has no anchor it is still delivered, and the thread keeps its range.
    if (const auto anchor = editAnchor(proposals.front(), plan))
        ledger.setRange(anchor, id);
    ledger.deliver(proposalMessage(proposals.front()), id, task);
    for (std::size_t i = 1; i < proposals.size(); ++i) {
        const auto anchor = editAnchor(proposals[i], plan);
        if (!anchor)
            continue;
        MarginThread made = newThread(MarginThread::Kind::change, *anchor);
        // The request is repeated in each new thread, because sendEdit looks for the reader's last
        // message there and returns if it finds none.
        made.messages = {MarginThread::Message::you(asked), proposalMessage(proposals[i])};
        ledger.append(made);
    }
}

} // namespace lumera
