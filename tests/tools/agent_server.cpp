// The application's end of the agent socket without a window: the library in the support
// folder (LUMERA_SUPPORT_DIR in debug builds), served through the agent model and the
// store's own roads. Prints the socket's path once it listens; SIGTERM or SIGINT stop it
// and remove the socket. Tests and the benchmark drive lumera-mcp against it, and it
// stands in for the application that lumera-mcp starts.

#include "Agents/StoreRoads.h"
#include "Agents/Wire/AgentWire.h"
#include "Platform/AppSupport.h"
#include "agents/AgentModel.h"
#include "Platform/WaitingPool.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void requestStop(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(stopPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    using namespace lumera;
    QCoreApplication app(argc, argv);
    if (::pipe(stopPipe) != 0) return 1;
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    QSocketNotifier stopping(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopping, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    const QString support = AppSupport::directory();
    auto store = LibraryStore::inDirectory(support);
    try {
        store->open();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "agent_server: %s\n", error.what());
        return 1;
    }
    StoreRoads roads(*store);
    AgentModel model(roads, {[&](Document document, std::optional<QUuid> project, AssetFolders assets) {
                                 return roads.add(std::move(document), project, assets);
                             },
                             {},
                             {}});
    const QString path = AgentWire::socketPath(support);
    model.start(path);
    if (!model.isListening()) return 1;
    std::printf("%s\n", path.toLocal8Bit().constData());
    std::fflush(stdout);
    const int status = app.exec();
    model.stopSocket();
    return status;
}
