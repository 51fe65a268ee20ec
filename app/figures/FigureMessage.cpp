/*
 * Reads one JSON message from a figure page and yields a checked height, a list of cited ids, or
 * neither. The message's kind picks the one check that runs, so a result holds at most one of the
 * two. Nothing is kept between messages.
 */
#include "figures/FigureMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace lumera::FigureMessage {

std::optional<double> height(const QJsonObject& message) {
    const QJsonValue h = message.value(QStringLiteral("h"));
    if (!h.isDouble()) return std::nullopt;
    const double value = h.toDouble();
    if (!std::isfinite(value) || value <= 0) return std::nullopt;
    // Capped before rounding up, so the whole-number cap also bounds the result: 300.2 gives 301,
    // 5000 gives 1200.
    return std::ceil(std::min(value, tallest));
}

std::optional<QStringList> cite(const QJsonObject& message, const QSet<QString>& sentences) {
    QStringList kept;
    const QJsonValue ids = message.value(QStringLiteral("ids"));
    // Without an array the result is an empty list, not none.
    if (!ids.isArray()) return kept;
    const QJsonArray list = ids.toArray();
    // An array with anything but strings counts as no ids at all.
    for (const QJsonValue& id : list)
        if (!id.isString()) return kept;
    for (const QJsonValue& id : list) {
        const QString lowered = id.toString().toLower();
        // Ids match only if `sentences` holds them in lower case; repeats are kept and count
        // towards the limit.
        if (sentences.contains(lowered)) kept << lowered;
        if (kept.size() == mostCited) break;
    }
    return kept;
}

Said read(const QByteArray& message, const QSet<QString>& sentences) {
    const QJsonDocument parsed = QJsonDocument::fromJson(message);
    if (!parsed.isObject()) return {};
    const QJsonObject body = parsed.object();
    const QJsonValue kind = body.value(QStringLiteral("kind"));
    if (!kind.isString()) return {};
    if (kind.toString() == QLatin1String("height")) return {height(body), std::nullopt};
    if (kind.toString() == QLatin1String("cite")) return {std::nullopt, cite(body, sentences)};
    return {};
}

} // namespace lumera::FigureMessage
