// The agent path end to end: 1,000 list_projects and 200 publish_page calls of a 5,000-word
// page, each through lumera-mcp's standard input, the agent socket and the store, against
// the same work done by a direct call. Prints median and p99 per call and their ratio.

#include "Agents/AgentLibrary.h"
#include "Agents/StoreRoads.h"
#include "Agents/Wire/AgentWire.h"
#include "Agents/Wire/JsonLine.h"
#include "Platform/AppSupport.h"
#include "BenchSupport.h"
#include "agents/AgentModel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace lumera;

namespace {

using Seconds = std::chrono::duration<double>;
constexpr int listCalls = 1000;
constexpr int publishCalls = 200;
constexpr int pageWords = 5000;

const char* const vocabulary[] = {"tide", "marsh", "river", "salt", "reed", "heron", "channel",
                                  "flood", "mud", "estuary", "current", "bank", "water", "bird"};

// A page of `pageWords` words in paragraphs of forty, made unique by its number.
QString page(int number, bench::Sequence& sequence) {
    // The heading's "Survey" and number count as two words, hence the loop's `pageWords - 2`.
    QString text = QStringLiteral("# Survey %1\n\n").arg(number);
    for (int word = 0; word < pageWords - 2; ++word) {
        // The bound is the vocabulary's length; change both together.
        text += QString::fromLatin1(vocabulary[sequence.below(14)]);
        // Word 39 closes the first paragraph. The 4,998 body words make 124 full paragraphs and a
        // last one of 38 words without a full stop.
        text += (word + 1) % 40 == 0 ? QStringLiteral(".\n\n") : QStringLiteral(" ");
    }
    return text;
}

struct Figures {
    double median;
    double p99;
};

// Sorts its own copy, so the caller's samples keep their order. Needs at least one sample. With
// 1,000 samples the median is at index 500 and p99 at index 990; with 200 they are at 100 and 198.
Figures figures(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[std::min(samples.size() - 1, samples.size() * 99 / 100)]};
}

// Takes seconds and prints milliseconds. The ratio compares medians only, so a few slow calls
// barely move it; above 1 the bridge is slower.
void print(const char* what, const Figures& bridged, const Figures& direct) {
    std::printf("%-14s bridged median %8.3f ms  p99 %8.3f ms | direct median %8.3f ms  p99 %8.3f ms | ratio %.2fx\n",
                what, bridged.median * 1e3, bridged.p99 * 1e3, direct.median * 1e3, direct.p99 * 1e3,
                bridged.median / direct.median);
}

QByteArray toolCall(int id, const char* tool, const JsonLine::Object& arguments) {
    const JsonLine::Object message = {{"jsonrpc", "2.0"},
                                      {"id", id},
                                      {"method", "tools/call"},
                                      {"params", {{"name", tool}, {"arguments", arguments}}}};
    // The newline ends the request: `roundTrip` exchanges one line each way.
    return JsonLine::compact(message) + '\n';
}

// One request line in, one reply line out, timed.
double roundTrip(QProcess& bridge, const QByteArray& line) {
    const auto start = std::chrono::steady_clock::now();
    bridge.write(line);
    // The agent thread runs no event loop, so these blocking waits are what move the pipe's data.
    bridge.waitForBytesWritten(-1);
    // A reply may arrive in pieces, so this waits for a whole line. The 130 seconds limit each
    // wait for more data, not the call as a whole.
    while (!bridge.canReadLine())
        if (!bridge.waitForReadyRead(130'000)) {
            std::fprintf(stderr, "bench_agents: lumera-mcp stopped answering\n");
            std::exit(1);
        }
    const QByteArray reply = bridge.readLine();
    // Matches exact bytes, with no space after the colon. A failed call ends the benchmark, so its
    // time never enters the figures.
    if (!reply.contains("\"isError\":false")) {
        std::fprintf(stderr, "bench_agents: %s\n", reply.left(300).constData());
        std::exit(1);
    }
    return Seconds(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the store and the model, so it is destroyed after them and the folder
    // outlasts their use of it.
    QTemporaryDir scratch;
    // The library under a scratch data folder, where both programs look by default: an
    // optimised lumera-mcp refuses LUMERA_SUPPORT_DIR.
    const QString data = scratch.filePath(QStringLiteral("data"));
    const QString support = AppSupport::standardDirectory(AppIdentity::current(), data);
    auto store = LibraryStore::inDirectory(support);
    store->open();
    StoreRoads roads(*store);
    const QUuid project = store->createProject(QStringLiteral("Bench"), 0, systemNow()).id;
    AgentModel model(roads, {[&](Document document, std::optional<QUuid> into, AssetFolders assets) {
                                 return roads.add(std::move(document), into, assets);
                             },
                             {},
                             {}});
    // One environment serves both the socket path computed here and the child process, so that the
    // two sides look in the same place. An inherited support folder is removed from it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LUMERA_SUPPORT_DIR"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    model.start(AgentWire::socketPath(support, environment));
    if (!model.isListening()) return 1;

    bench::Sequence sequence;
    std::vector<QString> pages;
    // Pages are built before any timing starts. The first 200 go to the direct calls and the other
    // 200 to the bridge, so no page is published twice.
    for (int i = 0; i < 2 * publishCalls; ++i)
        pages.push_back(page(i, sequence));

    // The same work without the bridge: the tool's answer, and making and storing the page.
    std::vector<double> listDirect;
    std::vector<double> publishDirect;
    // One round per call keeps every sample; the default of seven would keep only the best and
    // hide the spread that p99 shows.
    for (int i = 0; i < listCalls; ++i)
        listDirect.push_back(bench::bestSeconds(
            [&] { AgentLibrary::answer(QStringLiteral("list_projects"), JsonLine::Object::object(), roads); }, 1));
    // These pages are stored before the bridged run begins, so the bridged calls work on a library
    // that already holds them.
    for (int i = 0; i < publishCalls; ++i)
        publishDirect.push_back(bench::bestSeconds([&] {
            DocumentAdding::addNow(*store, {PublishedPage::document(std::nullopt, pages[i],
                                                                    QStringLiteral("bench"), systemNow()),
                                            project, AssetFolders{}, std::nullopt})
                .storedOrThrow();
        }, 1));

    std::vector<double> listBridged;
    std::vector<double> publishBridged;
    // The client blocks while it waits for replies, so it has its own thread and leaves the main
    // thread free to run the event loop. The process object is created here because it is used
    // only on this thread.
    std::thread agent([&] {
        QProcess bridge;
        bridge.setProcessEnvironment(environment);
        bridge.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        bridge.start(QStringLiteral(LUMERA_MCP_PATH), {});
        bridge.waitForStarted();
        // The handshake takes id 0 and its reply is read off untimed, so the first timed call does
        // not read it as its own. List calls then use ids 1 to 1000 and publish calls 1001 to
        // 1200.
        bridge.write(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"clientInfo":{"name":"bench"}}})" "\n");
        bridge.waitForReadyRead();
        bridge.readLine();
        for (int i = 0; i < listCalls; ++i)
            listBridged.push_back(roundTrip(bridge, toolCall(i + 1, "list_projects", JsonLine::Object::object())));
        for (int i = 0; i < publishCalls; ++i)
            publishBridged.push_back(roundTrip(
                bridge, toolCall(listCalls + i + 1, "publish_page",
                                 {{"markdown", pages[publishCalls + i].toStdString()}, {"project", "Bench"}})));
        // End of input tells the bridge that no more requests will come; its exit is awaited
        // before the main loop is told to quit.
        bridge.closeWriteChannel();
        bridge.waitForFinished();
        // Queued, so that `quit` runs on the main thread, inside its event loop.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    // Joining before the figures are read ensures the agent thread has finished writing both
    // bridged vectors.
    agent.join();
    model.stopSocket();

    std::printf("agent path, %d-word pages, %zu documents in the library at the end\n", pageWords,
                store->summaries().size());
    print("list_projects", figures(listBridged), figures(listDirect));
    print("publish_page", figures(publishBridged), figures(publishDirect));
    return 0;
}
