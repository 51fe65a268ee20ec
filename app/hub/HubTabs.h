#pragma once

#include "reader/ReaderSession.h"
#include "panes/OutlineLabels.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// What the tab strip shows of each tab, worked out without a window.
namespace HubTabs {

constexpr double narrowestTitle = 64;
constexpr double widestTitle = 180;
constexpr double gap = 2;
// A tab's width beside its title while its time left is hidden: padding, ring, gaps and
// the close icon.
constexpr double chrome = 64;

// The most width each title may take: the strip shared evenly, clamped to 64...180.
double titleWidth(double stripWidth, int count);
// The most width each of these titles may take, given each one's whole width and what its
// tab shows beside it (`chrome` and a time left): shortest first, each takes its whole width
// or an even share of the room still left, so the room short titles leave goes to the long
// ones and no title is cut while the strip has room. Never below 64; past the strip, scrolls.
std::vector<double> titleWidths(double stripWidth, const std::vector<double>& titles,
                                const std::vector<double>& besides);
// Where the strip stands while its tabs overflow it: scrolled to a tab's leading edge
// (`offset`) and showing only the tabs that fit whole (`shown` wide), so none is drawn cut at
// either edge. `tabs` are each tab's leading and trailing x in the row; the view goes to the
// tab edge nearest `wanted`, no further than the last tab needs, and then just far enough
// that the tab `keep`, when given, shows whole. With room for all, it stands still and
// shows the whole width.
struct TabsView {
    double offset = 0;
    double shown = 0;
    friend bool operator==(const TabsView&, const TabsView&) = default;
};
TabsView wholeTabs(const std::vector<std::pair<double, double>>& tabs, double width, double wanted,
                   std::optional<size_t> keep = std::nullopt);
// What the strip reads of one tab's session.
struct Reading {
    QString title;
    ReaderSession::Phase phase = ReaderSession::Phase::reading;
    ReaderSession::Screen screen = ReaderSession::Screen::page;
    int position = 0;
    int tokens = 0;
    double secondsLeft = 0;
};
Reading reading(ReaderSession& session);

// The ring's share: 1 once finished, else the position over the tokens.
double progress(const Reading& tab);
// "Finished" on the takeaways and finished screens, else the minutes left.
QString timeLeft(const Reading& tab);
// Whether the time left shows: on hover, or on the current tab off the plain page.
bool showsTimeLeft(const Reading& tab, bool current, bool hovering);
// "<title>, 12 min left" or "<title>, Finished".
QString accessibleLabel(const Reading& tab);

} // namespace HubTabs

} // namespace lumera
