#pragma once

#include "Quiz/ClaudeCode.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelProvider.h"

#include <memory>
#include <variant>

namespace lumera {

// How Claude is reached: the Messages API with a key, the reader's Claude Code program, or
// either of them with the reader's word that text holding credentials may be sent.
class ModelConnection {
public:
    static constexpr const char* defaultModel = "claude-sonnet-5-5";

    static ModelConnection apiKey(QString key);
    static ModelConnection claudeCode(ClaudeCode cli);
    static ModelConnection secretsConfirmed(ModelConnection inner);

    bool isAPIKey() const { return std::holds_alternative<APIKey>(way); }
    const ClaudeCode* claudeCodeProgram() const { return std::get_if<ClaudeCode>(&way); }
    // The inner connection of a confirmed one; null otherwise.
    const ModelConnection* confirmedInner() const;

    // The provider for one request, with the credential scan in front unless confirmed.
    std::unique_ptr<ModelProvider> provider(const HTTPSession& session, double backoff) const;
    // Wrapped once, never twice.
    ModelConnection confirmingSecrets() const;
    bool usesTools() const;

    // The one-call form: 600 s, retries time-outs, a backoff of 1 s, no tools.
    template <class T>
    T send(const QString& model, const QString& system, const Json& schema, const QString& prompt,
           const QString& effort, int maxTokens, const HTTPSession& session,
           const CancelToken& cancel = CancelToken()) const {
        return provider(session, 1.0)
            ->send<T>(oneCallRequest(model, system, schema, prompt, effort, maxTokens), cancel);
    }
    static ClaudeClientRequest oneCallRequest(const QString& model, const QString& system,
                                              const Json& schema, const QString& prompt,
                                              const QString& effort, int maxTokens);

    friend bool operator==(const ModelConnection& a, const ModelConnection& b);

private:
    struct APIKey {
        QString key;
        friend bool operator==(const APIKey&, const APIKey&) = default;
    };
    using Confirmed = std::shared_ptr<const ModelConnection>;

    std::unique_ptr<ModelProvider> unscanned(const HTTPSession& session, double backoff) const;

    std::variant<APIKey, ClaudeCode, Confirmed> way;
};

// Scans what is about to leave the machine for credentials, and sends only when none are
// found.
class ScanningProvider : public ModelProvider {
public:
    explicit ScanningProvider(std::unique_ptr<ModelProvider> base) : base(std::move(base)) {}

    std::unique_ptr<ModelProvider> base;

    using ModelProvider::send;
    void send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
              const CancelToken& cancel) override;
};

} // namespace lumera
