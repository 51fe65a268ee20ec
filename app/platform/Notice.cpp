#include "platform/Notice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace lumera {

Q_LOGGING_CATEGORY(windowsLog, "com.orvanek.lumera.windows")

void DesktopNotification::post(const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app name, replaces id (0: a new notification each time), icon, summary, body, actions,
    // hints, timeout (-1: the server's default).
    call << QString::fromLatin1(title) << quint32(0) << QString() << QString::fromLatin1(title)
         << body << QStringList() << QVariantMap() << qint32(-1);
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace lumera
