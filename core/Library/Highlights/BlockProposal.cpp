/*
 * Takes one proposed block edit through its decision and turns it to and from JSON. stands only
 * asks whether the edit still fits the document; accept applies it and keeps the resulting change.
 * undo needs that kept change to revert the document, then puts the proposal back to pending so
 * that it can be decided again. Each transition checks the current state first, so a repeated call
 * changes nothing.
 */
#include "Library/Highlights/BlockProposal.h"

#include <algorithm>

namespace lumera {

namespace {

// Encoding and decoding share this table. Changing a string leaves JSON already written with the
// old one unmatched.
constexpr std::array<std::pair<BlockProposal::State, std::string_view>, 3> stateNames{{
    {BlockProposal::State::pending, "pending"},
    {BlockProposal::State::accepted, "accepted"},
    {BlockProposal::State::rejected, "rejected"},
}};

const Block* blockWithID(const Document& document, const QString& id) {
    // The result points into document.blocks, so it is good only until those blocks change.
    auto found = std::find_if(document.blocks.begin(), document.blocks.end(),
                              [&](const Block& block) { return block.id == id; });
    return found == document.blocks.end() ? nullptr : &*found;
}

} // namespace

bool BlockProposal::stands(const Document& document) const {
    if (state != State::pending) return false;
    // With no target block there is nothing to look up: an insert stands, while any other action
    // has nothing to act on.
    if (!edit.block) return edit.action == BlockEdit::Action::insert;
    const Block* target = blockWithID(document, *edit.block);
    if (!target) return false;
    // An insert needs its target only to exist; the target's content may have changed since the
    // proposal.
    if (edit.action == BlockEdit::Action::insert) return true;
    return before && *target == *before;
}

void BlockProposal::accept(Document& document, Date at) {
    if (state != State::pending) return;
    // Left empty for an insert, in line with stands, which does not compare the target's content
    // for one either.
    std::optional<Block> expecting;
    if (edit.action != BlockEdit::Action::insert) expecting = before;
    change = document.apply(edit, expecting, at);
    // Set only after apply has returned, so a throw leaves the proposal pending and undecided.
    state = State::accepted;
    decidedAt = at;
}

void BlockProposal::reject(Date at) {
    if (state != State::pending) return;
    state = State::rejected;
    decidedAt = at;
}

bool BlockProposal::undo(Document& document, Date at) {
    if (state != State::accepted || !change) return false;
    std::vector<const Block*> added;
    // One added block gone from the document is enough to refuse; nothing has been changed by
    // then.
    for (const QString& id : change->added) {
        const Block* block = blockWithID(document, id);
        if (!block) return false;
        added.push_back(block);
    }
    // Accepting carried over only the kind and runs, so only those tell a reader's edit.
    const std::size_t pairs = std::min(added.size(), edit.blocks.size());
    for (std::size_t i = 0; i < pairs; ++i)
        if (!(added[i]->kind == edit.blocks[i].kind) || added[i]->runs != edit.blocks[i].runs)
            return false;
    // The pointers in added must not be used past this call, which may change the blocks they
    // point into. The change is cleared only afterwards, because the call reads it.
    document.undo(*change, at);
    change.reset();
    decidedAt.reset();
    state = State::pending;
    return true;
}

Json JsonCodec<BlockProposal::State>::encode(BlockProposal::State value) {
    return std::string(JsonCoding::enumToString(stateNames, value));
}

BlockProposal::State JsonCodec<BlockProposal::State>::decode(const Json& value) {
    return JsonCoding::decodeEnum(stateNames, value);
}

Json JsonCodec<BlockProposal>::encode(const BlockProposal& value) {
    Json object = Json::object();
    JsonCoding::put(object, "id", value.id);
    JsonCoding::put(object, "documentID", value.documentID);
    JsonCoding::put(object, "edit", value.edit);
    JsonCoding::putOptional(object, "before", value.before);
    JsonCoding::put(object, "asked", value.asked);
    JsonCoding::put(object, "why", value.why);
    JsonCoding::put(object, "state", value.state);
    JsonCoding::putOptional(object, "change", value.change);
    JsonCoding::put(object, "createdAt", value.createdAt);
    JsonCoding::putOptional(object, "decidedAt", value.decidedAt);
    return object;
}

BlockProposal JsonCodec<BlockProposal>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a block proposal");
    BlockProposal proposal;
    proposal.id = JsonCoding::required<QUuid>(value, "id");
    proposal.documentID = JsonCoding::required<QUuid>(value, "documentID");
    proposal.edit = JsonCoding::required<BlockEdit>(value, "edit");
    proposal.before = JsonCoding::optional<Block>(value, "before");
    proposal.asked = JsonCoding::required<QString>(value, "asked");
    proposal.why = JsonCoding::required<QString>(value, "why");
    proposal.state = JsonCoding::required<BlockProposal::State>(value, "state");
    proposal.change = JsonCoding::optional<BlockChange>(value, "change");
    proposal.createdAt = JsonCoding::required<Date>(value, "createdAt");
    proposal.decidedAt = JsonCoding::optional<Date>(value, "decidedAt");
    return proposal;
}

} // namespace lumera
