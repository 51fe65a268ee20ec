#pragma once

#include "Model/JsonCoding.h"
#include "Platform/CancelToken.h"
#include "Quiz/ModelRequest.h"

#include <functional>
#include <optional>

namespace lumera {

// Reads the model's reply (its keys already turned to lower camel case) into the caller's
// type; throws when the reply does not fit.
using ReplyDecoder = std::function<void(const Json& reply)>;

// One way of reaching the model: send a request, decode its structured reply.
class ModelProvider {
public:
    virtual ~ModelProvider() = default;

    // Blocks its (worker) thread; throws ModelError, TransportError, Cancelled or SecretHeld.
    virtual void send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
                      const CancelToken& cancel) = 0;

    // The reply decoded as T through its JsonCodec.
    template <class T>
    T send(const ClaudeClientRequest& request, const CancelToken& cancel = CancelToken()) {
        std::optional<T> reply;
        send(
            request, [&reply](const Json& json) { reply = JsonCodec<T>::decode(json); }, cancel);
        return std::move(*reply);
    }
};

// Reply keys in snake case ("key_ideas") match fields in lower camel case ("keyIdeas"), at
// every depth; keys already in camel case stay as they are.
Json camelCaseKeys(const Json& value);
QString camelCase(const QString& key);

// The first `bytes` bytes as text, invalid sequences replaced.
QString leadingText(const QByteArray& bytes, qsizetype count);

} // namespace lumera
