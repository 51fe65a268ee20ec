/*
 * Chooses the words and the emphasis for a cited passage from its check, the optional freshness
 * state and the reading. The functions keep nothing between calls, so they can be asked in any
 * order.
 */
#include "detail/CitedPassageText.h"

#include <algorithm>

namespace lumera::CitedPassageText {

namespace {
using Case = PageFreshness::State::Case;
}

// The first line tells the check, and at most one more tells the file. States without a branch
// here add no line, even those isFlagged() counts, such as changed.
QStringList statusLines(const SourceRef& source, const std::optional<PageFreshness::State>& state) {
    QStringList lines;
    if (source.check.passedKind())
        lines << QStringLiteral("Doc · quote found in this passage");
    else if (const SourceRef::Failure* failure = source.check.failure())
        lines << QStringLiteral("Not verified. ") + failure->message();
    else
        lines << QStringLiteral("Not checked: the run stopped before it was read");
    if (state) {
        if (state->which == Case::fileChanged)
            lines << QStringLiteral("Its file changed since import. This is the text as imported");
        else if (state->which == Case::fileGone)
            lines << QStringLiteral("Its file is gone. This is the text as imported");
        else if (state->which == Case::linkNotChecked)
            lines << QStringLiteral("A saved web page. Not checked since");
    }
    return lines;
}

// A failed check is enough by itself, whatever the state. A source that was never checked is not
// flagged for that, and linkNotChecked falls to the default, so its line appears without the flag.
bool isFlagged(const SourceRef& source, const std::optional<PageFreshness::State>& state) {
    if (source.check.failure()) return true;
    if (!state) return false;
    switch (state->which) {
    case Case::changed:
    case Case::sourceGone:
    case Case::fileChanged:
    case Case::fileGone:
        return true;
    default:
        return false;
    }
}

std::optional<QString> headingLine(const DocumentPassage::Reading& reading) {
    if (reading.which != DocumentPassage::Reading::Case::passage || !reading.heading)
        return std::nullopt;
    // Both the heading mark and the exact text must match, so a plain paragraph with the same
    // words does not hide the heading.
    const bool shownAlready =
        std::any_of(reading.parts.begin(), reading.parts.end(), [&](const auto& part) {
            return part.isHeading && part.text == *reading.heading;
        });
    if (shownAlready) return std::nullopt;
    return reading.heading;
}

} // namespace lumera::CitedPassageText
