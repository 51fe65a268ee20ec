#pragma once

#include "Quiz/ClaudeCode.h"
#include "Quiz/ModelConnection.h"

#include <optional>

namespace lumera {

// The account behind a connection, as the application shows it.
struct ModelAccount {
    static constexpr const char* claudeCodeWay = "Claude Code";

    QString way;  // "Claude Code" or "API key"
    QString plan; // as shown to the reader
    ModelTerms terms = ModelTerms::commercial;
    std::optional<QString> email;

    static ModelAccount fromClaudeCode(const ClaudeCode::Account& account);
    // None when no one is signed in or the check fails; never throws.
    static std::optional<ModelAccount> of(const ModelConnection& connection,
                                          const CancelToken& cancel = CancelToken());

    friend bool operator==(const ModelAccount&, const ModelAccount&) = default;
};

} // namespace lumera
