#pragma once

#include <QLoggingCategory>
#include <QString>

namespace lumera {

// The application's "windows" log: how long showing the library and settings took.
Q_DECLARE_LOGGING_CATEGORY(windowsLog)

// Desktop notifications over the session bus's notification service.
namespace DesktopNotification {

inline constexpr const char* title = "Lumera";

// Posts at once and does not wait for the service's answer; a missing service or a
// refused delivery is not reported.
void post(const QString& body);

} // namespace DesktopNotification

} // namespace lumera
