#pragma once

#include "Agents/AgentHarness.h"
#include "reader/ReaderSettings.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The detail texts of the ready step's three rows, from what is set up.
namespace SetupSummary {

// "Claude Code · Claude Opus 5.5, Codex"; "None" when nothing is connected.
QString agents(bool aiReady, const std::vector<AgentHarness>& connected, const std::optional<QString>& modelID);
// "Source Serif · 15 pt · Guide": the family when one is chosen, else the face's name.
QString page(const QString& typeface, double readingSize, ReaderSettings::ReadingAid aid);
// "Read selection · Ctrl+Alt+R" when the desktop lets capture read selections.
QString capture(bool trusted, const QString& shortcut);

} // namespace SetupSummary

} // namespace lumera
