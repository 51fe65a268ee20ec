#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

namespace lumera {

// Why a request to Claude is held back, in the order the gate checks.
enum class MemoryHold { aiOff, nothingConnected, notSignedIn };

// Decides, afresh on every call, whether the margin may ask Claude now: the setting, the
// saved Claude Code program, then its sign-in.
class MemoryGate {
public:
    // The connection to send through: the saved Claude Code program.
    struct Ready {
        QString program;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    using Route = std::variant<Ready, MemoryHold>;
    // Whether the program has a signed-in account; runs the program, so it is awaited.
    using AccountCheck = std::function<QCoro::Task<bool>(QString program)>;

    explicit MemoryGate(AccountCheck signedIn = {});
    void setAccountCheck(AccountCheck signedIn) { signedIn_ = std::move(signedIn); }

    QCoro::Task<Route> route() const;

    // The program saved under "claudeCodePath" when that file is executable.
    static std::optional<QString> savedProgram();

private:
    AccountCheck signedIn_;
};

} // namespace lumera
