/*
 * Turns the state of agents, reading page and capture into one line of text for each row of the
 * ready step. The functions keep no state: SetupView::readyScreen() gathers the values and passes
 * them in.
 */
#include "setup/SetupSummary.h"

#include "reader/ModelChoice.h"

#include <QStringList>

namespace lumera::SetupSummary {

QString agents(bool aiReady, const std::vector<AgentHarness>& connected, const std::optional<QString>& modelID) {
    QStringList parts;
    // With no stored model, the name shown is that of the model ModelChoice resolves to by itself.
    if (aiReady)
        parts << QStringLiteral("Claude Code \u00b7 ") + ModelChoice::displayName(modelID.value_or(ModelChoice::resolvedID(std::nullopt)));
    for (AgentHarness harness : connected) {
        // Claude Code is already named with its model.
        if (aiReady && harness == AgentHarness::claudeCode) continue;
        parts << harness.name();
    }
    return parts.isEmpty() ? QStringLiteral("None") : parts.join(QStringLiteral(", "));
}

QString page(const QString& typeface, double readingSize, ReaderSettings::ReadingAid aid) {
    // The cast to int drops a fraction, so 15.5 reads "15 pt".
    QStringList parts{typeface, QString::number(int(readingSize)) + QStringLiteral(" pt")};
    if (aid == ReaderSettings::ReadingAid::guide) parts << QStringLiteral("Guide");
    if (aid == ReaderSettings::ReadingAid::speed) parts << QStringLiteral("Speed read");
    return parts.join(QStringLiteral(" \u00b7 "));
}

QString capture(bool trusted, const QString& shortcut) {
    return trusted ? QStringLiteral("Read selection \u00b7 ") + shortcut : QStringLiteral("Optional \u00b7 Drop on the window");
}

} // namespace lumera::SetupSummary
