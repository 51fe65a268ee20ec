#include "Model/BlockEdit.h"

#include "Model/BlockChange.h"
#include "Model/Document.h"

#include <algorithm>
#include <limits>
#include <set>

namespace lumera {

namespace {

constexpr std::array<std::pair<BlockEdit::Action, std::string_view>, 3> actionNames{{
    {BlockEdit::Action::replace, "replace"},
    {BlockEdit::Action::insert, "insert"},
    {BlockEdit::Action::delete_, "delete"},
}};

// The number of an id "b" + whole decimal number (optional sign, so "b07" is 7); none for
// any other id, and none for a number beyond 64 bits.
std::optional<qint64> blockNumber(const QString& id) {
    if (id.size() < 2 || id.front() != u'b') return std::nullopt;
    qsizetype at = 1;
    bool negative = false;
    if (id[at] == u'+' || id[at] == u'-') {
        negative = id[at] == u'-';
        ++at;
    }
    if (at == id.size()) return std::nullopt;
    qint64 value = 0;
    for (; at < id.size(); ++at) {
        const char16_t unit = id[at].unicode();
        if (unit < u'0' || unit > u'9') return std::nullopt;
        const int digit = unit - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

std::optional<qsizetype> indexOf(const std::vector<Block>& blocks, const QString& id) {
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].id == id) return static_cast<qsizetype>(i);
    return std::nullopt;
}

// A placed block is a new block: of the edit's block only its kind and runs are carried over,
// never a checked flag, table detail or image asset.
Block placed(const Block& from, QString id) {
    return Block{std::move(id), from.kind, from.runs, std::nullopt, std::nullopt, std::nullopt};
}

void dropClaimsOn(std::optional<std::vector<Claim>>& claims, const std::vector<Block>& removed) {
    if (!claims || removed.empty()) return;
    std::set<QString> ids;
    for (const auto& block : removed)
        ids.insert(block.id);
    std::erase_if(*claims, [&](const Claim& claim) { return ids.count(claim.anchor.block()); });
}

} // namespace

const char* BlockEdit::Failure::what() const noexcept {
    switch (kind_) {
    case Kind::noBlock:
        return "no block has the edit's target id";
    case Kind::changed:
        return "the edit's target block has changed";
    case Kind::nothing:
        return "the edit places no blocks";
    }
    return "block edit failure";
}

BlockEdit BlockEdit::replace(QString target, std::vector<Block> with) {
    return {Action::replace, std::move(target), std::move(with)};
}

BlockEdit BlockEdit::insert(std::vector<Block> blocks, std::optional<QString> after) {
    return {Action::insert, std::move(after), std::move(blocks)};
}

BlockEdit BlockEdit::delete_(QString target) {
    return {Action::delete_, std::move(target), {}};
}

QString Document::mintBlockID() {
    qint64 highest = blocksMinted.value_or(0);
    for (const auto& block : blocks)
        if (auto number = blockNumber(block.id)) highest = std::max(highest, *number);
    if (highest < std::numeric_limits<int>::max()) {
        blocksMinted = static_cast<int>(highest + 1);
        return QStringLiteral("b%1").arg(highest + 1);
    }
    // Only a damaged counter or an id beyond the counter's range gets here: counting up is
    // impossible, so take the lowest number no block holds rather than repeat an id.
    std::set<qint64> used;
    for (const auto& block : blocks)
        if (auto number = blockNumber(block.id)) used.insert(*number);
    qint64 free = 1;
    while (used.count(free))
        ++free;
    return QStringLiteral("b%1").arg(free);
}

BlockChange Document::apply(const BlockEdit& edit, const std::optional<Block>& expecting, Date at) {
    using Failure = BlockEdit::Failure;
    // Every check comes first, so a failed edit leaves the document as it was.
    std::optional<qsizetype> target;
    if (edit.block) {
        target = indexOf(blocks, *edit.block);
        if (!target) throw Failure::noBlock(*edit.block);
        if (expecting && blocks[*target] != *expecting) throw Failure::changed(*edit.block);
    } else if (edit.action != BlockEdit::Action::insert) {
        throw Failure::noBlock(QString());
    }
    if (edit.action != BlockEdit::Action::delete_ && edit.blocks.empty()) throw Failure::nothing();

    // Placed blocks join the list one by one, so each minting sees the ids before it.
    BlockChange change;
    std::vector<Block>& own = blocks.edit();
    switch (edit.action) {
    case BlockEdit::Action::delete_:
        change.at = static_cast<int>(*target);
        change.removed.push_back(own[*target]);
        own.erase(own.begin() + *target);
        break;
    case BlockEdit::Action::insert: {
        const qsizetype index = target ? *target + 1 : 0;
        change.at = static_cast<int>(index);
        for (std::size_t i = 0; i < edit.blocks.size(); ++i) {
            auto& block = *own.insert(own.begin() + index + static_cast<qsizetype>(i),
                                      placed(edit.blocks[i], mintBlockID()));
            change.added.push_back(block.id);
        }
        break;
    }
    case BlockEdit::Action::replace: {
        // The target stands while the others are minted, so their ids rise above its number.
        const qsizetype index = *target;
        change.at = static_cast<int>(index);
        change.removed.push_back(own[index]);
        change.added.push_back(own[index].id);
        for (std::size_t i = 1; i < edit.blocks.size(); ++i) {
            auto& block = *own.insert(own.begin() + index + static_cast<qsizetype>(i),
                                      placed(edit.blocks[i], mintBlockID()));
            change.added.push_back(block.id);
        }
        own[index] = placed(edit.blocks.front(), own[index].id);
        break;
    }
    }
    dropClaimsOn(claims, change.removed);
    editedAt = at;
    return change;
}

void Document::undo(const BlockChange& change, Date at) {
    const std::set<QString> added(change.added.begin(), change.added.end());
    std::vector<Block>& own = blocks.edit();
    std::erase_if(own, [&](const Block& block) { return added.count(block.id) > 0; });
    // A negative index can only come from damaged storage; it reads as the start.
    const auto index = std::clamp<qsizetype>(change.at, 0, static_cast<qsizetype>(own.size()));
    own.insert(own.begin() + index, change.removed.begin(), change.removed.end());
    editedAt = at;
}

Json JsonCodec<BlockEdit::Action>::encode(BlockEdit::Action value) {
    return std::string(JsonCoding::enumToString(actionNames, value));
}

BlockEdit::Action JsonCodec<BlockEdit::Action>::decode(const Json& value) {
    return JsonCoding::decodeEnum(actionNames, value);
}

Json JsonCodec<BlockEdit>::encode(const BlockEdit& value) {
    Json object = Json::object();
    JsonCoding::put(object, "action", value.action);
    JsonCoding::putOptional(object, "block", value.block);
    JsonCoding::put(object, "blocks", value.blocks);
    return object;
}

BlockEdit JsonCodec<BlockEdit>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a block edit");
    BlockEdit edit;
    edit.action = JsonCoding::required<BlockEdit::Action>(value, "action");
    edit.block = JsonCoding::optional<QString>(value, "block");
    edit.blocks = JsonCoding::required<std::vector<Block>>(value, "blocks");
    return edit;
}

} // namespace lumera
