#include "shell/MemoryGate.h"

#include "Quiz/ModelAccount.h"
#include "agents/CLIStatus.h"
#include "platform/AwaitedWork.h"
#include "reader/ReaderSettings.h"

#include <QSettings>
#include <QtConcurrentRun>

namespace lumera {

MemoryGate::MemoryGate(AccountCheck signedIn) : signedIn_(std::move(signedIn)) {}

QCoro::Task<bool> MemoryGate::signedInAccount(ModelConnection connection) {
    co_return co_await poolWork(noOwner,
        [](auto connection) { return ModelAccount::of(connection).has_value(); }, connection);
}

QCoro::Task<MemoryGate::Route> MemoryGate::route() const {
    if (!ReaderSettings::readsWithClaude(QSettings())) co_return MemoryHold::aiOff;
    // Nothing of the gate is touched after a wait, since the gate may go meanwhile.
    const AccountCheck signedIn = signedIn_;
    // It looks at the file system.
    const auto connection = co_await owned(noOwner, QtConcurrent::run(&CLIStatus::savedConnection));
    if (!connection) co_return MemoryHold::nothingConnected;
    // Without a way to ask the program, nobody can be signed in.
    if (!signedIn || !co_await signedIn(*connection)) co_return MemoryHold::notSignedIn;
    co_return Ready{*connection};
}

} // namespace lumera
