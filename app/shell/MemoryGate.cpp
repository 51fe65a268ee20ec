#include "shell/MemoryGate.h"

#include "Quiz/ModelAccount.h"
#include "agents/CLIStatus.h"
#include "shell/AppSettings.h"

#include <QCoroFuture>
#include <QtConcurrentRun>

namespace lumera {

MemoryGate::MemoryGate(AccountCheck signedIn) : signedIn_(std::move(signedIn)) {}

QCoro::Task<bool> MemoryGate::signedInAccount(ModelConnection connection) {
    auto pending =
        QtConcurrent::run([connection] { return ModelAccount::of(connection).has_value(); });
    co_return co_await pending;
}

QCoro::Task<MemoryGate::Route> MemoryGate::route() const {
    if (!AppSettings::value(QStringLiteral("readWithClaude")).toBool()) co_return MemoryHold::aiOff;
    // It looks at the file system.
    auto pending0 = QtConcurrent::run(&CLIStatus::savedConnection);
    const auto connection = co_await pending0;
    if (!connection) co_return MemoryHold::nothingConnected;
    // Without a way to ask the program, nobody can be signed in.
    if (!signedIn_ || !co_await signedIn_(*connection)) co_return MemoryHold::notSignedIn;
    co_return Ready{*connection};
}

} // namespace lumera
