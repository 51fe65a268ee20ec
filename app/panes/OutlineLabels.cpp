/*
 * Turns reading times, chapters and strip widths into words, groups and spacings with functions
 * that keep no state, and defines the motion curves of OutlineMotion.
 */
#include "panes/OutlineLabels.h"

#include <algorithm>
#include <cmath>

namespace lumera {

int minutesOf(double words, int pace) {
    // A pace of 0 or less counts as 1, so nothing is divided by zero. 500 words at 200 make 2.5,
    // which rounds to 3.
    return int(std::lround(words / double(std::max(1, pace))));
}

QString minutesOnly(int minutes) {
    return QString::number(minutes >= 2 ? minutes : 1) + QStringLiteral(" min");
}

QString chapterLabel(const BookOutline::Chapter& chapter,
                     const std::vector<BookOutline::Part>& parts) {
    if (chapter.number)
        return QStringLiteral("Chapter ") + QString::number(*chapter.number);
    // A part index outside the list falls back to the chapter's title as well.
    if (!chapter.part || *chapter.part < 0 || *chapter.part >= int(parts.size()))
        return chapter.title;
    return parts[std::size_t(*chapter.part)].label + QStringLiteral(" introduction");
}

std::map<int, std::vector<BookOutline::Chapter>>
chaptersByPart(const std::vector<BookOutline::Chapter>& chapters) {
    std::map<int, std::vector<BookOutline::Chapter>> groups;
    for (const auto& chapter : chapters)
        groups[chapter.part.value_or(-1)].push_back(chapter);
    return groups;
}

StripMetrics stripMetrics(int count, double width) {
    const double per = width / double(std::max(count, 1));
    StripMetrics metrics;
    // Stands when even a step of 50 leaves labels under 24 apart. With 100 capsules in 300 points
    // each has 3, so steps 1, 2 and 5 fail and 10 is taken.
    metrics.labelStep = 100;
    for (int step : {1, 2, 5, 10, 20, 25, 50})
        if (step * per >= 24) {
            metrics.labelStep = step;
            break;
        }
    metrics.barGap = count < 26 ? 3 : 2;
    return metrics;
}

namespace OutlineMotion {
namespace {
Animation curve(double seconds, QPointF c1, QPointF c2) {
    Animation made;
    made.curve = MotionCurve{seconds, c1, c2};
    return made;
}
} // namespace
const Animation settle = curve(0.28, {0.2, 0.8}, {0.2, 1.0});
const Animation jump = curve(0.36, {0.32, 0.72}, {0.0, 1.0});
const Animation fill = curve(0.6, {0.2, 0.8}, {0.2, 1.0});
} // namespace OutlineMotion

} // namespace lumera
