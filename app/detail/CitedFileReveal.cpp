#include "detail/CitedFileReveal.h"

#include "Platform/FileName.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

namespace lumera::CitedFileReveal {

QDBusMessage showItems(const QString& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // A proper URI: a file manager may refuse a space or a non-ASCII letter left bare.
    call << QStringList{FileName::url(path).toString(QUrl::FullyEncoded)} << QString();
    return call;
}

QUrl fallback(const QString& path) {
    return FileName::url(QFileInfo(path).absolutePath());
}

void show(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(fallback(path));
        return;
    }
    // Never waited for on the main thread: the service may take a while to start.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItems(path), 5000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path] {
        if (watcher->isError()) QDesktopServices::openUrl(fallback(path));
        watcher->deleteLater();
    });
}

} // namespace lumera::CitedFileReveal
