#pragma once

namespace lumera {

class PageRowList;

// The page's rows as a screen reader meets them: each row one button, selected while it is
// chosen, named as its label says, whose press chooses it as a click would (with the
// modifiers held at that moment) and whose "Open" action opens it.
namespace PageRowsAccessible {

inline constexpr char openAction[] = "Open";

// Speaks for `list` from now on.
void mark(PageRowList* list);

} // namespace PageRowsAccessible

} // namespace lumera
