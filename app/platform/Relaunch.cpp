/*
 * Replaces the running program through a detached shell that outlives it; erasing the settings
 * ends in the same relaunch.
 */
#include "platform/Relaunch.h"

#include "Platform/AppSupport.h"
#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTimer>

namespace lumera::Relaunch {

// After -c and the script, sh takes the next word as $0, so the extra "sh" makes the pid $1 and
// the program $2.
QStringList arguments(qint64 pid, const QString& program) {
    return {QStringLiteral("-c"), QString::fromLatin1(script), QStringLiteral("sh"), QString::number(pid), program};
}

bool relaunch() {
    if (AppSupport::isOverridden())
        return false;
    const QStringList words = arguments(QCoreApplication::applicationPid(), QCoreApplication::applicationFilePath());
    if (!QProcess::startDetached(QString::fromLatin1(shell), words))
        return false;
    // Quit once this call has returned, so the caller's own steps finish first.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
    return true;
}

void eraseSettingsAndRelaunch(const std::function<void()>& showSetup) {
    QSettings settings;
    settings.clear();
    // Writes the cleared settings out now, before the new process can read them.
    settings.sync();
    if (!AppSupport::isOverridden() && LoginItem::isEnabled())
        LoginItem::disable();
    if (!relaunch() && showSetup)
        showSetup();
}

} // namespace lumera::Relaunch
