#include "hub/HubTabs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumera {

namespace {

// Minutes from seconds, halves away from zero; nonsense reads as none left.
int minutesOf(double seconds) {
    const double minutes = std::round(seconds / 60.0);
    if (!std::isfinite(minutes) || minutes <= 0)
        return 0;
    return int(std::min(minutes, double(std::numeric_limits<int>::max())));
}

bool finishedLabel(const HubSession& session) {
    const auto phase = session.phase();
    return phase == ReaderSession::Phase::takeaways || phase == ReaderSession::Phase::finished;
}

} // namespace

double HubTabs::titleWidth(double stripWidth, int count) {
    const int n = std::max(count, 1);
    const double share = std::floor((stripWidth - gap * (n - 1)) / n - chrome);
    if (!std::isfinite(share))
        return narrowestTitle;
    return std::clamp(share, narrowestTitle, widestTitle);
}

double HubTabs::progress(const HubSession& session) {
    if (session.phase() == ReaderSession::Phase::finished)
        return 1;
    return double(session.position()) / double(std::max(session.tokenCount(), 1));
}

QString HubTabs::timeLeft(const HubSession& session) {
    if (finishedLabel(session))
        return QStringLiteral("Finished");
    return minutesLabel(minutesOf(session.secondsLeftInDocument()));
}

bool HubTabs::showsTimeLeft(const HubSession& session, bool current, bool hovering) {
    return hovering || (current && session.screen() != ReaderSession::Screen::page);
}

QString HubTabs::accessibleLabel(const HubSession& session) {
    const QString left = timeLeft(session);
    QString label = session.title() + QStringLiteral(", ") + left;
    if (!finishedLabel(session))
        label += QStringLiteral(" left");
    return label;
}

} // namespace lumera
