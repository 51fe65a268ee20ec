#include "Agents/Wire/AgentCall.h"

#include "Agents/Wire/JsonLine.h"

namespace lumera {

namespace {

QByteArray jsonString(const QString& text) {
    return JsonLine::compact(JsonLine::Object(text.toStdString()));
}

// The message's own bytes when they are a JSON object on one line; else the object written
// anew, or {} for anything that is not an object.
QByteArray messageText(const QByteArray& message) {
    const QByteArray text = JsonLine::repaired(message);
    const auto parsed = JsonLine::parse(text);
    if (!parsed || !parsed->is_object()) return QByteArrayLiteral("{}");
    if (text.contains('\n') || text.contains('\r') || text.startsWith("\xEF\xBB\xBF"))
        return JsonLine::compact(*parsed);
    return text.trimmed();
}

std::optional<QString> stringMember(const JsonLine::Object& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

QByteArray AgentCall::line() const {
    QByteArray text = QByteArrayLiteral("{\"message\":") + messageText(message);
    if (cwd) text += ",\"cwd\":" + jsonString(*cwd);
    if (client) text += ",\"client\":" + jsonString(*client);
    return text + '}';
}

std::optional<AgentCall> AgentCall::fromLine(QByteArrayView line) {
    const QByteArray text = JsonLine::repaired(line);
    // The frame wraps a message in one more level, so any message the bridge read fits.
    const auto parsed = JsonLine::parse(text, JsonNesting::deepest + 1);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    auto message = parsed->find("message");
    if (message == parsed->end() || !message->is_object()) return std::nullopt;
    auto raw = JsonLine::member(text, "message");
    if (!raw) return std::nullopt;
    return AgentCall(stringMember(*parsed, "cwd"), stringMember(*parsed, "client"),
                     messageText(*raw));
}

} // namespace lumera
