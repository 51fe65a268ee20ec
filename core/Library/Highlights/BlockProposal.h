#pragma once

// One edit of one block that Claude proposed in the margin, waiting for the reader's
// decision. It travels inside the margin thread that asked for it; nothing here stores.

#include "Model/Block.h"
#include "Model/BlockChange.h"
#include "Model/BlockEdit.h"
#include "Model/Date.h"
#include "Model/Document.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace lumera {

struct BlockProposal {
    enum class State { pending, accepted, rejected };

    QUuid id;
    QUuid documentID;
    BlockEdit edit;
    std::optional<Block> before; // the target as the document held it when proposed
    QString asked;               // the reader's request the edit answers
    QString why;                 // Claude's reason
    State state = State::pending;
    std::optional<BlockChange> change; // what accepting did, kept for undo
    Date createdAt;
    std::optional<Date> decidedAt;

    // Pending, and would still apply to `document`.
    bool stands(const Document& document) const;
    // Applies a pending proposal to `document`; throws BlockEdit::Failure and then changes
    // neither. A decided proposal is left alone.
    void accept(Document& document, Date at);
    void reject(Date at);
    // Reverts an accepted change while the blocks it added are still as it put them.
    bool undo(Document& document, Date at);

    friend bool operator==(const BlockProposal&, const BlockProposal&) = default;
};

template <> struct JsonCodec<BlockProposal::State> {
    static Json encode(BlockProposal::State value);
    static BlockProposal::State decode(const Json& value);
};

template <> struct JsonCodec<BlockProposal> {
    static Json encode(const BlockProposal& value);
    static BlockProposal decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::BlockProposal> {
    std::size_t operator()(const lumera::BlockProposal& value) const noexcept {
        return lumera::Hashing::of(value.id, value.documentID, value.edit, value.before,
                                   value.asked, value.why, value.state, value.change,
                                   value.createdAt, value.decidedAt);
    }
};
