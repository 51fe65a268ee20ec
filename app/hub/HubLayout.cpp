#include "hub/HubLayout.h"

#include "Library/SidebarTree.h"

#include <algorithm>

namespace lumera {

HubLayout HubLayout::of(const HubModel& model) {
    HubLayout layout;
    const auto session = model.currentSession();
    layout.setup = model.place().kind == HubPlace::Kind::setup;
    layout.folding = model.foldsPanes();
    layout.sidebarShown = !layout.folding && model.showsSidebar() && !layout.setup;
    layout.companionShown = model.showsCompanionColumn();
    layout.pageScreen = session && session->screen() == HubSession::Screen::page;
    layout.desk = model.readingDesk(model.notesShare());
    layout.sidebarWidth = SidebarTree::width(model.windowWidth());
    layout.foldedWidth = model.wideFoldedColumn() ? HubModel::foldedWide : HubModel::foldedNarrow;
    layout.railWidth = layout.folding ? layout.foldedWidth + layout.desk.spare : 0;
    layout.companionWidth = model.companionWidth();

    if (layout.sidebarShown) {
        layout.leadingPadding = 0;
        layout.inset = 0;
    } else if (layout.setup) {
        layout.leadingPadding = layout.folding ? 0 : trailingPadding;
        layout.inset = 0;
    } else if (layout.folding) {
        layout.leadingPadding = 0;
        layout.inset = std::max(0.0, chromeInset - (layout.desk.spare + layout.foldedWidth));
    } else {
        layout.leadingPadding = trailingPadding;
        layout.inset = chromeInset;
    }

    layout.peekingSidebar = layout.folding && model.sidebarPeek();
    layout.marginOverlay = session && layout.companionShown;
    layout.marginDivider = layout.marginOverlay && layout.pageScreen && !session->keysOpen();
    layout.marginHead = layout.marginDivider && !session->marginFocusLarger();
    layout.termGloss = layout.pageScreen;
    layout.sourcePane = session && session->showsSource() &&
                        session->style() == HubSession::Style::dizera;
    return layout;
}

} // namespace lumera
