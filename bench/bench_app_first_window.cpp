// The first window of the program, beside a PDF viewer started without a file, both timed
// from outside on the same X server and cores, in turns: the program as scripts/start builds
// it, on a home of its own, from its exec to its window on the screen (the screen first
// differs from the bare one), to its text drawn, and to the window settled. Two starts of it:
// a reader's first (no settings: the welcome, whose tour plays on) and a later one on an empty
// library (the hub). The screen is watched in tiles of 32 pixels for 10 s: the tiles still
// changing in its second half are what moves (a tour playing), and the window has settled at
// the last change of any other tile. CPU and peak memory are the
// kernel's for the process. The comparison is the median of the rounds' ratios.
// Goals: the later start's window settled within 1.5x the viewer's time; the welcome, whose
// opening and demonstration play on by design, on the screen within 1.5x.
//   bench_app_first_window [ROUNDS]   runs the programs and prints the figures

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
// Last: it brings in Xlib, whose macros would rename what Qt headers after it declare.
#include "BenchOutside.h"

using namespace lumera;
using namespace lumera::bench;

namespace {

constexpr int defaultRounds = 5;
// Each start is watched this long; what changes in its second half moves.
constexpr double watchMs = 10000;
// How long a wait for a drawing lasts at most.
constexpr int lookMs = 200;
constexpr int tilePixels = 32;

// A fingerprint of each tile of a grab.
std::vector<std::uint64_t> tilePrints(const Grab& grab) {
    const int across = (grab.width + tilePixels - 1) / tilePixels;
    const int down = (grab.height + tilePixels - 1) / tilePixels;
    std::vector<std::uint64_t> prints(std::size_t(across) * std::size_t(down), 1469598103934665603ull);
    for (int y = 0; y < grab.height; ++y) {
        std::uint64_t* row = prints.data() + std::size_t(y / tilePixels) * std::size_t(across);
        for (int x = 0; x < grab.width; ++x) {
            std::uint64_t& print = row[x / tilePixels];
            print = (print ^ grab.at(x, y)) * 1099511628211ull;
        }
    }
    return prints;
}

struct Shown {
    double onScreen = -1;  // the screen first differs from the bare one
    double text = -1;      // the window's first lines of text
    double settled = -1;   // the last change of a tile that stopped changing
    double moving = 0;     // the share of the screen that kept changing
    double cpu = -1;       // ms of CPU time when it settled (or the watch ended)
    Finished finished;
};

Shown watch(ScreenWatch& screen, const QString& program, const ReaderHome& home) {
    while (screen.waitForDrawing(300)) {}
    std::vector<std::uint64_t> last = tilePrints(screen.grab());
    std::vector<double> changed(last.size(), -1), lateChange(last.size(), -1);
    Started process(program, {}, home.environment, home.home + QStringLiteral("/errors.txt"));
    Shown shown;
    while (process.ms() < watchMs && process.running()) {
        const bool drawn = screen.waitForDrawing(lookMs);
        const double now = process.ms();
        if (drawn) {
            const Grab grab = screen.grab();
            const std::vector<std::uint64_t> prints = tilePrints(grab);
            bool any = false;
            for (std::size_t tile = 0; tile < prints.size(); ++tile) {
                if (prints[tile] == last[tile]) continue;
                any = true;
                changed[tile] = now;
                if (now > watchMs / 2) lateChange[tile] = now;
            }
            last = prints;
            if (any && shown.onScreen < 0) shown.onScreen = now;
            if (shown.text < 0 && textOn(grab).lines >= 3) shown.text = now;
        }
    }
    keepGrab(screen.grab(), QFileInfo(program).fileName() + u'-' + QFileInfo(home.home).fileName());
    shown.cpu = process.cpuMs();
    int moving = 0;
    for (std::size_t tile = 0; tile < changed.size(); ++tile) {
        if (lateChange[tile] >= 0) {
            ++moving;
            continue;
        }
        shown.settled = std::max(shown.settled, changed[tile]);
    }
    shown.moving = double(moving) / double(std::max<std::size_t>(1, changed.size()));
    shown.finished = process.end();
    return shown;
}

void print(const char* who, const Shown& shown) {
    std::printf("%-13s on screen %7.1f ms   text %7.1f ms   settled %7.1f ms (%4.1f%% of the screen still moving)   "
                "cpu %7.1f ms   peak %6.1f MB\n",
                who, shown.onScreen, shown.text, shown.settled, 100 * shown.moving, shown.cpu, shown.finished.peakMB);
}

std::vector<double> of(const std::vector<Shown>& runs, double Shown::*figure) {
    std::vector<double> values;
    for (const Shown& run : runs) values.push_back(run.*figure);
    return values;
}

} // namespace

int main(int argc, char** argv) {
    const QString watching = watchApart();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    ScreenWatch screen;
    if (!screen.reached()) return 1;
    const QString program = QStringLiteral(LUMERA_APP_PATH);
    QTemporaryDir scratch;
    const std::optional<QString> viewer = installedPdfViewer();
    const int cores = coresGiven();
    std::printf("how: the program as a reader starts it (%s, no benchmark hooks), a first start and a later one on "
                "an empty library, a PDF viewer without a file beside them in turns, on the same %d cores, %d "
                "rounds; timed from exec through %s; %s\n",
                qPrintable(program), cores, rounds, screen.how(), qPrintable(watching));
    if (!viewer) std::printf("no PDF viewer is installed: only Lumera's figures follow\n");
    std::vector<Shown> welcome, hub, theirs;
    int made = 0;
    const auto home = [&](const char* who) {
        return scratch.filePath(QStringLiteral("%1-%2").arg(QLatin1String(who)).arg(made++));
    };
    for (int round = 0; round < rounds; ++round) {
        welcome.push_back(watch(screen, program, readerHome(home("first"), false)));
        print("lumera first", welcome.back());
        hub.push_back(watch(screen, program, readerHome(home("later"))));
        print("lumera later", hub.back());
        if (!viewer) continue;
        ReaderHome viewerHome = readerHome(home("viewer"));
        viewerHome.environment.insert(QStringLiteral("GDK_GL"), QStringLiteral("disable"));
        theirs.push_back(watch(screen, *viewer, viewerHome));
        print(qPrintable(*viewer), theirs.back());
    }
    for (const auto& [name, runs] : {std::pair{"first start (the welcome)", &welcome},
                                     std::pair{"later start (the hub)", &hub}})
        std::printf("median: lumera %s on screen %.1f ms, text %.1f ms, settled %.1f ms with %.1f%% of the screen "
                    "still moving\n",
                    name, median(of(*runs, &Shown::onScreen)), median(of(*runs, &Shown::text)),
                    median(of(*runs, &Shown::settled)), 100 * median(of(*runs, &Shown::moving)));
    if (!viewer) return 0;
    std::printf("median: %s on screen %.1f ms, settled %.1f ms\n", qPrintable(*viewer),
                median(of(theirs, &Shown::onScreen)), median(of(theirs, &Shown::settled)));
    // The welcome never settles as a window does: its opening brings the Begin button in from
    // 3.15 s after the screen shows, and its demonstration's panes move on by themselves after
    // it, each drawing parts of the stage that then stay still a while. Its goal is the screen.
    std::printf("first start (the welcome) on %d cores: on screen %.2fx the viewer's time, median of the rounds' "
                "ratios (goal within 1.5x); settled %.2fx, its opening and demonstration playing as designed\n",
                cores, medianRatio(of(welcome, &Shown::onScreen), of(theirs, &Shown::onScreen)),
                medianRatio(of(welcome, &Shown::settled), of(theirs, &Shown::settled)));
    std::printf("later start on an empty library (the hub) on %d cores: on screen %.2fx the viewer's time; settled "
                "%.2fx, median of the rounds' ratios (goal within 1.5x)\n",
                cores, medianRatio(of(hub, &Shown::onScreen), of(theirs, &Shown::onScreen)),
                medianRatio(of(hub, &Shown::settled), of(theirs, &Shown::settled)));
    return 0;
}
