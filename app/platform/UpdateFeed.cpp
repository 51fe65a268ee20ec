// The feed's reading on its own: it needs nothing of the network or the views, so a feed can
// be tried without them.
#include "platform/UpdateModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace lumera {

std::optional<UpdateChecker::Offer> UpdateChecker::offer(const QByteArray& feed,
                                                         const QString& current) {
    const auto document = QJsonDocument::fromJson(feed);
    if (!document.isObject()) return std::nullopt;
    const auto object = document.object();
    const QString version = object.value(QStringLiteral("version")).toString();
    const QUrl page(object.value(QStringLiteral("page")).toString(), QUrl::StrictMode);
    const auto offered = QVersionNumber::fromString(version);
    if (offered.isNull() || !page.isValid() || page.scheme() != QStringLiteral("https") ||
        page.host().isEmpty())
        return std::nullopt;
    if (offered <= QVersionNumber::fromString(current)) return std::nullopt;
    return Offer{version, page};
}

} // namespace lumera
