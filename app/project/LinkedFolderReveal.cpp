/*
 * Asks the file manager on the session bus to show a folder, and turns to a replaceable opener
 * when the bus is not connected or the reply is an error. reveal() returns before that reply
 * arrives, so an error is dealt with later, in the watcher's callback.
 */
#include "project/LinkedFolderReveal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>

namespace lumera::LinkedFolderReveal {

namespace {

void openOnDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

std::function<void(const QUrl&)>& opener() {
    static std::function<void(const QUrl&)> open = openOnDesktop;
    return open;
}

} // namespace

void setOpener(std::function<void(const QUrl&)> open) {
    opener() = open ? std::move(open) : openOnDesktop;
}

void reveal(const QString& path) {
    const QUrl folder = QUrl::fromLocalFile(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        opener()(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{folder.toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The URL is captured by copy because reveal() has returned by now, and the watcher, which has
    // no parent, must delete itself.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* done) {
        if (QDBusPendingReply<>(*done).isError()) opener()(folder);
        done->deleteLater();
    });
}

} // namespace lumera::LinkedFolderReveal
