#pragma once

#include "Model/Block.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace lumera {

// A document's blocks, shared by its copies until one of them changes its own. A long book is
// copied whole for its save, its reading plan, its tab and each ask of Claude, and those copies
// only read it: shared, its megabyte and a half of blocks is held once.
// Reads go through the const members. `edit()` gives this copy's own blocks to change; keep no
// reference from it across a copy of these blocks, which would share what it then changes.
class Blocks {
public:
    using value_type = Block;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const Block&;
    using const_reference = const Block&;
    using const_iterator = std::vector<Block>::const_iterator;
    using iterator = const_iterator;

    Blocks() = default;
    Blocks(std::vector<Block> blocks);
    Blocks(std::initializer_list<Block> blocks) : Blocks(std::vector<Block>(blocks)) {}

    const std::vector<Block>& vector() const { return shared_ ? *shared_ : none(); }
    operator const std::vector<Block>&() const& { return vector(); }
    // A conversion of a value about to go would copy it where a move was meant: say take().
    operator const std::vector<Block>&() && = delete;

    size_type size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const Block& operator[](size_type index) const { return vector()[index]; }
    const Block& at(size_type index) const { return vector().at(index); }
    const Block& front() const { return vector().front(); }
    const Block& back() const { return vector().back(); }
    const_iterator begin() const { return vector().begin(); }
    const_iterator end() const { return vector().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // This copy's own blocks, to change: copied first while another copy shares them.
    std::vector<Block>& edit();
    void push_back(Block block) { edit().push_back(std::move(block)); }
    // The blocks themselves, moved out when no other copy shares them; these are left empty.
    std::vector<Block> take() &&;

    friend bool operator==(const Blocks& a, const Blocks& b) {
        return a.shared_ == b.shared_ || a.vector() == b.vector();
    }
    friend bool operator==(const Blocks& a, const std::vector<Block>& b) { return a.vector() == b; }

private:
    static const std::vector<Block>& none();
    bool alone() const;

    std::shared_ptr<std::vector<Block>> shared_; // null while there are none
};

} // namespace lumera
