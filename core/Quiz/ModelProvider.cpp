#include "Quiz/ModelProvider.h"

#include "Platform/JsonNesting.h"

namespace lumera {

QString camelCase(const QString& key) {
    // Leading and trailing underscores stay; the words between are joined.
    qsizetype start = 0, end = key.size();
    while (start < end && key[start] == '_')
        ++start;
    while (end > start && key[end - 1] == '_')
        --end;
    if (start == end) return key;
    const QStringList words = key.mid(start, end - start).split('_', Qt::SkipEmptyParts);
    if (words.size() < 2) return key;
    QString joined = words.front();
    for (qsizetype i = 1; i < words.size(); ++i)
        joined += words[i].left(1).toUpper() + words[i].mid(1).toLower();
    return key.left(start) + joined + key.mid(end);
}

namespace {

// The walk recurses once per level; replies are read with a bounded depth, and a value made
// any other way is refused past the same bound rather than trusted.
Json camelCaseKeys(const Json& value, int depth) {
    if (!value.is_array() && !value.is_object()) return value;
    if (depth > JsonNesting::deepest) throw JsonDecodeError("JSON nested too deeply");
    if (value.is_array()) {
        Json result = Json::array();
        for (const Json& item : value)
            result.push_back(camelCaseKeys(item, depth + 1));
        return result;
    }
    Json result = Json::object();
    for (const auto& [key, member] : value.items())
        result[camelCase(QString::fromStdString(key)).toStdString()] = camelCaseKeys(member, depth + 1);
    return result;
}

} // namespace

Json camelCaseKeys(const Json& value) {
    return camelCaseKeys(value, 1);
}

QString leadingText(const QByteArray& bytes, qsizetype count) {
    return QString::fromUtf8(bytes.left(count));
}

} // namespace lumera
