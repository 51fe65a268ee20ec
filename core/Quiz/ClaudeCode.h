#pragma once

#include "Platform/CancelToken.h"
#include "Quiz/CLIInstall.h"
#include "Quiz/ModelRequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumera {

// The kind of terms that govern an account's use of Claude.
enum class ModelTerms { consumer, commercial };
QString rawValue(ModelTerms terms);

// The reader's own Claude Code program, at one path.
struct ClaudeCode {
    QString executable;

    // Who is signed in, as "auth status" answers.
    struct Account {
        bool signedIn = false;
        std::optional<QString> email;
        std::optional<QString> plan;
        std::optional<QString> method;

        QString planName() const;
        ModelTerms terms() const;

        friend bool operator==(const Account&, const Account&) = default;
    };

    static constexpr const char* programName = "Claude Code";
    // The method the program reports for a sign-in with a Claude web account.
    static constexpr const char* webAccountMethod = "claude.ai";
    static constexpr const char* installPage = "https://code.claude.com/docs/en/setup";
    // The server's name in the tool configuration and the pattern that admits its tools.
    static constexpr const char* toolServerName = "library";
    static constexpr const char* allowedToolsPattern = "mcp__library";

    static QStringList knownPaths();
    static QStringList knownPaths(const QString& home);
    // Installed copies, newest first; never fails.
    static std::vector<CLIInstall> installs(const CancelToken& cancel = CancelToken());

    // The program's arguments for a request. With tools, `toolConfig` is the path of the
    // private file that holds the endpoint's configuration. Throws when the schema cannot be
    // written.
    QStringList arguments(const ClaudeClientRequest& request,
                          const std::optional<QString>& toolConfig = std::nullopt) const;

    // Runs "auth status" (20 s); run failures pass unchanged.
    Account account(const CancelToken& cancel = CancelToken()) const;
    static Account account(const QByteArray& printed);

    friend bool operator==(const ClaudeCode&, const ClaudeCode&) = default;
};

} // namespace lumera
