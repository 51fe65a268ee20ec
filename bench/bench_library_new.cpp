// A first start's library: the opening of a library file that does not exist yet, which makes
// it with its whole schema, as every reader's first start does (and the open-PDF benchmark's
// reader, whose home is new each round). Wall and CPU time of the opening, each in a new
// folder, the median and the least of the rounds.
//   bench_library_new [ROUNDS]

#include "BenchSupport.h"
#include "Library/Store/LibraryDatabase.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace lumera;

namespace {

double cpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double wallMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> walls, cpus;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("Library/library.sqlite"));
        const double wall = wallMilliseconds(), cpu = cpuMilliseconds();
        auto library = std::make_unique<LibraryDatabase>(path);
        walls.push_back(wallMilliseconds() - wall);
        cpus.push_back(cpuMilliseconds() - cpu);
        library.reset();
    }
    std::printf("a new library opened %d times, each in a new folder\n", rounds);
    std::printf("  wall ms: median %.2f, least %.2f\n", bench::median(walls),
                *std::min_element(walls.begin(), walls.end()));
    std::printf("  CPU ms:  median %.2f, least %.2f\n", bench::median(cpus),
                *std::min_element(cpus.begin(), cpus.end()));
    return 0;
}
