#pragma once

#include "Library/Highlights/MarginHold.h"
#include "Quiz/ModelConnection.h"

#include <QCoroTask>
#include <functional>
#include <variant>

namespace lumera {

// Decides, afresh on every call, whether the margin may ask Claude now: the setting, the
// saved Claude Code program, then its sign-in.
class MemoryGate {
public:
    // The connection to send through: the saved Claude Code program.
    struct Ready {
        ModelConnection connection;
        friend bool operator==(const Ready&, const Ready&) = default;
    };
    using Route = std::variant<Ready, MemoryHold>;
    // Whether someone is signed in behind the connection; runs the program, so it is awaited.
    using AccountCheck = std::function<QCoro::Task<bool>(ModelConnection connection)>;

    explicit MemoryGate(AccountCheck signedIn = signedInAccount);
    // Asks the program for its account off the main thread.
    static QCoro::Task<bool> signedInAccount(ModelConnection connection);
    void setAccountCheck(AccountCheck signedIn) { signedIn_ = std::move(signedIn); }

    QCoro::Task<Route> route() const;

private:
    AccountCheck signedIn_;
};

} // namespace lumera
