/*
 * Checks an app and address against the saved exclude list and, on a match, names the matching
 * entry in the capture feedback.
 */
#include "shell/AppModel.h"

#include "capture/MemoryExclusions.h"

namespace lumera {

bool AppModel::isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url) {
    const auto entry = savedExclusions().excluding(app, url);
    if (!entry) return false;
    if (capture_)
        capture_->show(
            {CaptureFeedback::Nothing{*entry + QStringLiteral(" is on your exclude list")}}, false);
    return true;
}

} // namespace lumera
