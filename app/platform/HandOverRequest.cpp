/*
 * Turns a launch request into one line of JSON and back. Decoding is strict: a missing key, a
 * wrong type or a single argument that is not a string refuses the whole line, so a caller never
 * gets half a request. Unknown keys are ignored.
 */
#include "platform/HandOverRequest.h"

#include "Platform/JsonNesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lumera {

namespace {

// An object holding one array of arguments.
constexpr int deepestRequest = 2;

} // namespace

QByteArray HandOverRequest::encode() const {
    QJsonObject object{{"arguments", QJsonArray::fromStringList(arguments)}, {"folder", folder}};
    // The key is left out when there is no text, so decoding can tell no text from an empty one.
    if (text) object["text"] = *text;
    // Line breaks inside strings are escaped in JSON, so the one added here is the only one in the
    // line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<HandOverRequest> HandOverRequest::decode(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    // The nesting is checked before the parser sees the line; the object and its argument array
    // make up the two levels allowed.
    if (JsonNesting::exceeds(std::string_view(trimmed.constData(), std::size_t(trimmed.size())),
                             deepestRequest))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value("arguments").isArray() || !object.value("folder").isString())
        return std::nullopt;
    HandOverRequest request;
    for (const QJsonValue& argument : object.value("arguments").toArray()) {
        if (!argument.isString()) return std::nullopt;
        request.arguments << argument.toString();
    }
    request.folder = object.value("folder").toString();
    if (object.contains("text")) {
        if (!object.value("text").isString()) return std::nullopt;
        request.text = object.value("text").toString();
    }
    return request;
}

} // namespace lumera
