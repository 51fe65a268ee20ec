#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lumera {

// Starting the program anew once this process has ended, and the last steps of erasing
// everything: the settings, the login entry, then a relaunch or, failing that, Setup.
namespace Relaunch {

// Waits while process $1 lives (at most 100 checks, 0.1 s apart), then runs program $2.
// Both come as arguments, never inside the script's text.
inline constexpr const char* script =
    "i=0; while kill -0 \"$1\" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; exec \"$2\"";
inline constexpr const char* shell = "/bin/sh";

QStringList arguments(qint64 pid, const QString& program);
// Starts the waiting shell and asks the application to quit; false (and nothing
// started) with an overridden support folder or when the shell cannot start.
bool relaunch();

// After the library was forgotten: every setting goes, the login entry goes when there is
// one (not with an overridden support folder), then a relaunch; `showSetup` runs when no
// relaunch could be arranged.
void eraseSettingsAndRelaunch(const std::function<void()>& showSetup);

} // namespace Relaunch

} // namespace lumera
