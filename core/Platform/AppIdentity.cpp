#include "Platform/AppIdentity.h"

#include <QDir>
#include <QFileInfo>

#ifndef LUMERA_BUNDLE_ID
#define LUMERA_BUNDLE_ID "com.orvanek.lumera"
#endif

namespace lumera {

AppIdentity::AppIdentity(const std::optional<QString>& bundleID)
    : value_(bundleID && *bundleID == QLatin1String(devBundleID) ? dev : release) {}

std::optional<AppIdentity> AppIdentity::fromRawValue(const QString& text) {
    if (text == QLatin1String("release")) return AppIdentity(release);
    if (text == QLatin1String("dev")) return AppIdentity(dev);
    return std::nullopt;
}

AppIdentity AppIdentity::current() {
    static const AppIdentity identity(std::optional<QString>(QStringLiteral(LUMERA_BUNDLE_ID)));
    return identity;
}

QString AppIdentity::rawValue() const {
    return value_ == dev ? "dev" : "release";
}

QString AppIdentity::bundleID() const {
    return value_ == dev ? QString::fromLatin1(devBundleID) : QStringLiteral("com.orvanek.lumera");
}

QString AppIdentity::supportFolder() const {
    return value_ == dev ? QStringLiteral("Lumera Dev") : QStringLiteral("Lumera");
}

QString AppIdentity::serverName() const {
    return value_ == dev ? QStringLiteral("lumera-dev") : QStringLiteral("lumera");
}

QString AppIdentity::version(const QString& version, const QString& build) const {
    QString text = version;
    if (!build.isEmpty()) text += QStringLiteral(" (") + build + u')';
    if (value_ == dev) text += QStringLiteral(" Dev");
    return text;
}

std::optional<QString> AppIdentity::enclosingApp(const std::optional<QString>& executable) {
    if (!executable) return std::nullopt;
    QString resolved = QFileInfo(*executable).canonicalFilePath();
    if (resolved.isEmpty()) resolved = QDir::cleanPath(*executable);
    QString bundle = resolved;
    for (int i = 0; i < 3; ++i)
        bundle = QFileInfo(bundle).path();
    if (QFileInfo(bundle).suffix() != QLatin1String("app")) return std::nullopt;
    return bundle;
}

} // namespace lumera
