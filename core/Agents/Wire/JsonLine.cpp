#include "Agents/Wire/JsonLine.h"

#include <QString>

namespace lumera::JsonLine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A small walker over text that is known to be valid JSON: it only finds where values end.
struct Walker {
    QByteArrayView text;
    qsizetype at = 0;

    bool done() const { return at >= text.size(); }
    char peek() const { return done() ? '\0' : text[at]; }

    void skipSpace() {
        while (!done() && isSpace(text[at]))
            ++at;
    }
    void skipString() {
        ++at; // the opening quote
        while (!done() && text[at] != '"')
            at += text[at] == '\\' ? 2 : 1;
        ++at;
    }
    void skipValue() {
        const char first = peek();
        if (first == '"') return skipString();
        if (first == '{' || first == '[') {
            int depth = 0;
            while (!done()) {
                const char c = text[at];
                if (c == '"') {
                    skipString();
                    continue;
                }
                if (c == '{' || c == '[') ++depth;
                if (c == '}' || c == ']') --depth;
                ++at;
                if (depth == 0) return;
            }
            return;
        }
        while (!done() && !isSpace(text[at]) && text[at] != ',' && text[at] != '}' &&
               text[at] != ']')
            ++at;
    }
};

} // namespace

QByteArray repaired(QByteArrayView bytes) {
    return QString::fromUtf8(bytes).toUtf8();
}

QByteArray compact(const Object& value) {
    try {
        const std::string text = value.dump(-1, ' ', false, Object::error_handler_t::replace);
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const std::exception&) {
        return QByteArrayLiteral("{}");
    }
}

std::optional<Object> parse(QByteArrayView bytes, int deepest) {
    // The parser takes a NUL for the end of the text and would accept what comes before it;
    // no JSON holds one, so the whole line is malformed, as both ends of the socket agree.
    if (bytes.contains('\0')) return std::nullopt;
    if (JsonNesting::exceeds(std::string_view(bytes.data(), std::size_t(bytes.size())), deepest))
        return std::nullopt;
    Object value = Object::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::optional<QByteArray> member(QByteArrayView objectText, std::string_view key) {
    Walker walk{objectText};
    if (objectText.startsWith("\xEF\xBB\xBF")) walk.at = 3; // the parser skips a byte-order mark
    walk.skipSpace();
    if (walk.peek() != '{') return std::nullopt;
    ++walk.at;
    std::optional<QByteArray> found;
    for (;;) {
        walk.skipSpace();
        if (walk.peek() != '"') return found;
        const qsizetype keyStart = walk.at;
        walk.skipString();
        const QByteArrayView rawKey = objectText.sliced(keyStart, walk.at - keyStart);
        walk.skipSpace();
        ++walk.at; // ':'
        walk.skipSpace();
        const qsizetype valueStart = walk.at;
        walk.skipValue();
        // Keys may be written with escapes, so they are compared as the parser reads them.
        const auto name = parse(rawKey);
        if (name && name->is_string() && name->get_ref<const std::string&>() == key)
            found = objectText.sliced(valueStart, walk.at - valueStart).toByteArray();
        walk.skipSpace();
        if (walk.peek() != ',') return found;
        ++walk.at;
    }
}

} // namespace lumera::JsonLine
