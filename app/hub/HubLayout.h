#pragma once

#include "Reading/ReadingDesk.h"
#include "hub/HubModel.h"

namespace lumera {

// Where the root view puts its columns and which layers it shows, worked out from the hub
// model in one go each time the window is drawn.
struct HubLayout {
    static constexpr double sheetBarHeight = 52;
    static constexpr double chromeInset = 188; // room for the chrome's buttons beside the tabs
    static constexpr double trailingPadding = 12;

    bool setup = false;
    bool folding = false;
    bool sidebarShown = false;
    bool companionShown = false;
    bool pageScreen = false;
    ReadingDesk desk;
    double sidebarWidth = 0;
    double foldedWidth = 0;
    double railWidth = 0;      // folded width and the desk's spare while folding, else 0
    double companionWidth = 0;
    double leadingPadding = 0; // of the sheet column
    double inset = 0;          // of the sheet bar

    // Layers above the columns.
    bool peekingSidebar = false;
    bool marginOverlay = false;
    bool marginDivider = false;
    bool marginHead = false;
    bool termGloss = false;
    bool sourcePane = false;

    static HubLayout of(const HubModel& model);
};

} // namespace lumera
