#pragma once

#include "Model/Block.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The one way importers make blocks, so that documents from every source are alike: text
// cleaned the same way, no empty blocks, no leading, trailing or doubled separators, no empty
// table rows, and ids b1, b2, ... in reading order. It never fails: what is not wanted is
// dropped.
struct DocumentBuilder {
    using Cells = std::vector<std::vector<std::vector<Run>>>;

    std::vector<Block> blocks; // added so far, with provisional ids

    void add(const Block::Kind& kind, const std::vector<Run>& runs);
    // The same, taking the kind and runs instead of copying them.
    void add(Block::Kind&& kind, std::vector<Run>&& runs);
    void add(const Block::Kind& kind, const std::vector<Run>& runs, std::optional<bool> checked);
    void addImage(const QString& alt, const std::optional<QString>& source,
                  std::optional<int> listDepth = std::nullopt);
    void addTable(const Cells& cells,
                  const std::vector<std::optional<TableDetail::Alignment>>& alignments);

    // The finished blocks, numbered again; the builder stays as it is.
    std::vector<Block> build() const&;
    // The same, taking the blocks out of a builder that is done with.
    std::vector<Block> build() &&;

    friend bool operator==(const DocumentBuilder&, const DocumentBuilder&) = default;

private:
    Block& append(Block::Kind kind, std::vector<Run> runs);
    void addCode(const Block::Kind& kind, const std::vector<Run>& runs);
    void addPlainTable(const std::vector<std::vector<QString>>& rows, std::optional<int> listDepth);
};

} // namespace lumera
