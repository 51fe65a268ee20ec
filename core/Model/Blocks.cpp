#include "Model/Blocks.h"

#include <atomic>
#include <utility>

namespace lumera {

Blocks::Blocks(std::vector<Block> blocks)
    : shared_(blocks.empty() ? nullptr : std::make_shared<std::vector<Block>>(std::move(blocks))) {}

std::vector<Block>& Blocks::edit() {
    if (!shared_)
        shared_ = std::make_shared<std::vector<Block>>();
    else if (!alone())
        shared_ = std::make_shared<std::vector<Block>>(*shared_);
    return *shared_;
}

std::vector<Block> Blocks::take() && {
    if (!shared_) return {};
    std::vector<Block> blocks = alone() ? std::move(*shared_) : *shared_;
    shared_.reset();
    return blocks;
}

const std::vector<Block>& Blocks::none() {
    static const std::vector<Block> empty;
    return empty;
}

bool Blocks::alone() const {
    if (shared_.use_count() != 1) return false;
    // A copy let go on another thread may have read the blocks just before: its reads come
    // before the changes about to be made here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

} // namespace lumera
