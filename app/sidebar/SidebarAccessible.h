#pragma once

namespace lumera {

class SidebarTreeView;

// The tree as screen readers meet it: a list of its lines, each one element with the line's
// label, a branch's "Open" or "Folded" value, its marked state, a press that goes to it, and
// on a branch the named action "Fold" (while open) or "Open" (while folded).
namespace SidebarAccessible {

void mark(SidebarTreeView* tree);

} // namespace SidebarAccessible

} // namespace lumera
