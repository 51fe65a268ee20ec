#pragma once

// One change to a document's list of blocks, as Claude proposes it and the reader accepts it:
// a block replaced by one or more blocks, blocks inserted after a block (or at the start), or
// a block deleted. Kept as JSON inside edit proposals, so the keys are a stored format.

#include "Model/Block.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <exception>
#include <optional>
#include <vector>

namespace lumera {

struct BlockEdit {
    // `delete_` carries a trailing underscore only because `delete` is a C++ keyword; it is
    // stored as "delete".
    enum class Action { replace, insert, delete_ };

    // Why an edit could not be applied. It carries a block id and no sentence: the caller
    // words what it shows.
    class Failure : public std::exception {
    public:
        enum class Kind {
            noBlock, // no block has the id (the empty id: a replace or delete without target)
            changed, // the target no longer equals the block the edit was made against
            nothing, // a replace or insert without new blocks
        };

        static Failure noBlock(QString id) { return {Kind::noBlock, std::move(id)}; }
        static Failure changed(QString id) { return {Kind::changed, std::move(id)}; }
        static Failure nothing() { return {Kind::nothing, {}}; }

        Kind kind() const { return kind_; }
        const QString& block() const { return block_; } // empty for `nothing`
        const char* what() const noexcept override;

        bool operator==(const Failure& other) const {
            return kind_ == other.kind_ && block_ == other.block_;
        }

    private:
        Failure(Kind kind, QString block) : kind_(kind), block_(std::move(block)) {}
        Kind kind_;
        QString block_;
    };

    Action action = Action::insert;
    std::optional<QString> block; // absent: the start of the document
    std::vector<Block> blocks;    // empty for a delete

    static BlockEdit replace(QString target, std::vector<Block> with);
    static BlockEdit insert(std::vector<Block> blocks, std::optional<QString> after = {});
    static BlockEdit delete_(QString target);

    bool operator==(const BlockEdit&) const = default;
};

template <> struct JsonCodec<BlockEdit::Action> {
    static Json encode(BlockEdit::Action value);
    static BlockEdit::Action decode(const Json& value);
};

template <> struct JsonCodec<BlockEdit> {
    static Json encode(const BlockEdit& value);
    static BlockEdit decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::BlockEdit> {
    std::size_t operator()(const lumera::BlockEdit& value) const noexcept {
        return lumera::Hashing::of(value.action, value.block, value.blocks);
    }
};
