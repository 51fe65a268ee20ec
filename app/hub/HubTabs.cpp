/*
 * Works out the numbers and words of the tab strip as functions that keep no state between calls.
 * `reading` takes a snapshot of a session, and the progress, time left and spoken label are drawn
 * from that snapshot alone. The two layout functions follow one another: `titleWidths` says how
 * wide the titles may be, and once the tabs are laid out their edges go to `wholeTabs`, which
 * picks the scroll offset.
 */
#include "hub/HubTabs.h"

#include "panes/TimeLeft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumera {

namespace {

// Minutes from seconds, halves away from zero; nonsense reads as none left.
int minutesOf(double seconds) {
    // 90 seconds reads as 2 minutes, 29 seconds as 0.
    const double minutes = std::round(seconds / 60.0);
    if (!std::isfinite(minutes) || minutes <= 0)
        return 0;
    // Capped before the cast, since converting a double beyond the range of int is undefined.
    return int(std::min(minutes, double(std::numeric_limits<int>::max())));
}

// The takeaways already read as "Finished" here, while `progress` fills the ring only in the
// finished phase.
bool finishedLabel(const HubTabs::Reading& tab) {
    const auto phase = tab.phase;
    return phase == ReaderSession::Phase::takeaways || phase == ReaderSession::Phase::finished;
}

} // namespace

double HubTabs::titleWidth(double stripWidth, int count) {
    const int n = std::max(count, 1);
    // A strip of 500 with 3 tabs gives floor((500 - 4) / 3 - 64) = 101 for each title.
    const double share = std::floor((stripWidth - gap * (n - 1)) / n - chrome);
    if (!std::isfinite(share))
        return narrowestTitle;
    return std::clamp(share, narrowestTitle, widestTitle);
}

std::vector<double> HubTabs::titleWidths(double stripWidth, const std::vector<double>& titles,
                                         const std::vector<double>& besides) {
    const size_t n = titles.size();
    std::vector<double> most(n, narrowestTitle);
    if (n == 0 || !std::isfinite(stripWidth)) return most;
    double room = stripWidth - gap * double(n - 1);
    // The room may fall below zero here; the share below then counts it as none.
    for (size_t i = 0; i < n; ++i) room -= i < besides.size() && std::isfinite(besides[i]) ? besides[i] : chrome;
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    const auto whole = [&titles](size_t i) { return std::isfinite(titles[i]) ? std::max(0.0, titles[i]) : 0.0; };
    // With 300 of room, titles of 40, 100 and 300 get 64, 100 and 160.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return whole(a) < whole(b); });
    size_t left = n;
    for (size_t i : order) {
        const double share = std::floor(std::max(0.0, room) / double(left--));
        most[i] = std::max(narrowestTitle, std::min(std::ceil(whole(i)), share));
        // Takes off what the title really fills: one of 40 is allowed 64 but costs the others only
        // 40.
        room -= std::min(whole(i), most[i]);
    }
    return most;
}

HubTabs::TabsView HubTabs::wholeTabs(const std::vector<std::pair<double, double>>& tabs, double width,
                                     double wanted, std::optional<size_t> keep) {
    const size_t n = tabs.size();
    if (n == 0 || !std::isfinite(width) || tabs.back().second <= width) return {0, std::max(0.0, width)};
    const auto span = [&tabs](size_t from, size_t to) { return tabs[to].second - tabs[from].first; };
    // No further than needed to show the last tab whole.
    size_t last = n - 1;
    while (last > 0 && span(last - 1, n - 1) <= width) --last;
    // On a tie the earlier tab wins.
    size_t first = 0;
    for (size_t i = 1; i < n; ++i)
        if (std::abs(tabs[i].first - wanted) < std::abs(tabs[first].first - wanted)) first = i;
    first = std::min(first, last);
    if (keep && *keep < n) {
        // A kept tab to the left becomes the first one shown; one to the right pulls the view on
        // only until it fits, or starts the view when it is wider than the strip.
        if (*keep < first) first = *keep;
        while (first < *keep && span(first, *keep) > width) ++first;
    }
    size_t end = first;
    while (end + 1 < n && span(first, end + 1) <= width) ++end;
    // A tab wider than the strip is all there is to show of it.
    const double shown = span(first, end) <= width ? span(first, end) : width;
    return {tabs[first].first, shown};
}

HubTabs::Reading HubTabs::reading(ReaderSession& session) {
    return {session.item().document.title, session.phase(), session.screen(), session.position(),
            int(session.plan().tokens.size()), secondsLeftInDocument(session)};
}

double HubTabs::progress(const Reading& tab) {
    if (tab.phase == ReaderSession::Phase::finished)
        return 1;
    // A plan without tokens divides by 1 instead of 0.
    return double(tab.position) / double(std::max(tab.tokens, 1));
}

QString HubTabs::timeLeft(const Reading& tab) {
    if (finishedLabel(tab))
        return QStringLiteral("Finished");
    return minutesLabel(minutesOf(tab.secondsLeft));
}

bool HubTabs::showsTimeLeft(const Reading& tab, bool current, bool hovering) {
    return hovering || (current && tab.screen != ReaderSession::Screen::page);
}

QString HubTabs::accessibleLabel(const Reading& tab) {
    const QString left = timeLeft(tab);
    QString label = tab.title + QStringLiteral(", ") + left;
    if (!finishedLabel(tab))
        label += QStringLiteral(" left");
    return label;
}

} // namespace lumera
