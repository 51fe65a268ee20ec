/*
 * Describes the account behind a connection, asking the Claude Code program only when no API key
 * is used.
 */
#include "Quiz/ModelAccount.h"

namespace lumera {

ModelAccount ModelAccount::fromClaudeCode(const ClaudeCode::Account& account) {
    return {QLatin1String(claudeCodeWay), account.planName(), account.terms(), account.email};
}

std::optional<ModelAccount> ModelAccount::of(const ModelConnection& connection,
                                             const CancelToken& cancel) {
    // A confirmed connection has no account of its own, so the one inside it is asked.
    if (const ModelConnection* inner = connection.confirmedInner()) return of(*inner, cancel);
    if (connection.isAPIKey())
        return ModelAccount{QStringLiteral("API key"), QStringLiteral("API key"),
                            ModelTerms::commercial, std::nullopt};
    try {
        // With the other two kinds handled above, the program pointer cannot be null here.
        ClaudeCode::Account account = connection.claudeCodeProgram()->account(cancel);
        if (!account.signedIn) return std::nullopt;
        return fromClaudeCode(account);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace lumera
