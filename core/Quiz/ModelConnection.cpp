/*
 * Builds connections and turns each into a provider that can send requests. A connection holds a
 * key, a program or a shared inner connection, and the methods unwrap the inner one by recursion
 * until they reach a key or a program. An unconfirmed connection gets its provider wrapped in
 * ScanningProvider, which stops a request before the base provider sees it.
 */
#include "Quiz/ModelConnection.h"

#include "Pages/Folders/SecretScan.h"
#include "Quiz/ClaudeClient.h"
#include "Quiz/ClaudeCodeClient.h"
#include "Quiz/ModelError.h"

namespace lumera {

namespace {

constexpr std::chrono::duration<double> oneCallTimeout{600.0};

} // namespace

ModelConnection ModelConnection::apiKey(QString key) {
    ModelConnection connection;
    connection.way = APIKey{std::move(key)};
    return connection;
}

ModelConnection ModelConnection::claudeCode(ClaudeCode cli) {
    ModelConnection connection;
    connection.way = std::move(cli);
    return connection;
}

// The inner connection is held by pointer because a class cannot contain itself by value. It is
// const, so copies of the connection can share it.
ModelConnection ModelConnection::secretsConfirmed(ModelConnection inner) {
    ModelConnection connection;
    connection.way = std::make_shared<const ModelConnection>(std::move(inner));
    return connection;
}

const ModelConnection* ModelConnection::confirmedInner() const {
    const Confirmed* inner = std::get_if<Confirmed>(&way);
    return inner ? inner->get() : nullptr;
}

std::unique_ptr<ModelProvider> ModelConnection::provider(const HTTPSession& session,
                                                         double backoff) const {
    // Only the outermost confirmation counts.
    if (const ModelConnection* inner = confirmedInner()) return inner->unscanned(session, backoff);
    return std::make_unique<ScanningProvider>(unscanned(session, backoff));
}

// Confirmations nested inside one another are peeled off here without adding a scan. The last line
// relies on the variant having no fourth kind: what is neither key nor program has an inner
// connection.
std::unique_ptr<ModelProvider> ModelConnection::unscanned(const HTTPSession& session,
                                                          double backoff) const {
    if (const auto* key = std::get_if<APIKey>(&way))
        return std::make_unique<ClaudeClient>(key->key, session, backoff);
    if (const auto* cli = std::get_if<ClaudeCode>(&way))
        return std::make_unique<ClaudeCodeClient>(*cli);
    return confirmedInner()->unscanned(session, backoff);
}

ModelConnection ModelConnection::confirmingSecrets() const {
    return confirmedInner() ? *this : secretsConfirmed(*this);
}

bool ModelConnection::usesTools() const {
    if (const ModelConnection* inner = confirmedInner()) return inner->usesTools();
    return std::holds_alternative<ClaudeCode>(way);
}

ClaudeClientRequest ModelConnection::oneCallRequest(const QString& model, const QString& system,
                                                    const Json& schema, const QString& prompt,
                                                    const QString& effort, int maxTokens) {
    return {model, system, prompt, schema, effort, maxTokens, oneCallTimeout, true, std::nullopt};
}

// The index check comes first, so the pointers read from b below match the kind found in a.
// Confirmed connections are compared by content, so two wrapped separately around equal keys are
// equal.
bool operator==(const ModelConnection& a, const ModelConnection& b) {
    if (a.way.index() != b.way.index()) return false;
    if (const ModelConnection* inner = a.confirmedInner()) return *inner == *b.confirmedInner();
    if (a.isAPIKey())
        return std::get<ModelConnection::APIKey>(a.way) == std::get<ModelConnection::APIKey>(b.way);
    return *a.claudeCodeProgram() == *b.claudeCodeProgram();
}

void ScanningProvider::send(const ClaudeClientRequest& request, const ReplyDecoder& decode,
                            const CancelToken& cancel) {
    // The newline keeps the end of the system text and the start of the prompt from running
    // together into one word.
    std::vector<QString> kinds = SecretScan::kinds(request.system + '\n' + request.prompt);
    if (!kinds.empty()) throw SecretHeld(std::move(kinds));
    base->send(request, decode, cancel);
}

} // namespace lumera
