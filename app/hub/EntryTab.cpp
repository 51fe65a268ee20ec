#include "hub/EntryTab.h"

#include <algorithm>

namespace lumera {

EntryTab::EntryTab(LibraryEntry entry, Clock clock)
    : entry_(std::move(entry)), clock_(std::move(clock)), tokens_(entry_.document.tokenCount()) {
    // A stored place past the end, as an edited document may leave, reads from the start.
    if (entry_.position < 0 || entry_.position >= tokens_)
        entry_.position = 0;
}

void EntryTab::save() {
    entry_.lastOpenedAt = clock_();
    if (onSave)
        onSave(entry_);
}

void EntryTab::close() {
    if (closed_)
        return;
    closed_ = true;
    save();
    if (onClose)
        onClose();
}

void EntryTab::go(int position) {
    entry_.position = std::clamp(position, 0, std::max(tokens_ - 1, 0));
    save();
}

void EntryTab::startOver() {
    entry_.finishedAt.reset();
    go(0);
}

} // namespace lumera
