// PDF import against pdftotext, file by file: crafted files that once took minutes or
// gigabytes or crashed (a Flate bomb, a bomb of path operators, forms drawing forms, pages
// sharing one costly stream, a page of 6,000 annotations, a page of 100,000 fonts each
// selected once, 100,000 pages, a page tree nested 100,000 deep) and an honest 456-page
// report.
// Each import runs in a child process of its own, with recognition on as a reader's import
// has it, and is stopped after `cap` seconds. Wall time, CPU time and peak memory are the
// child's; pdftotext, when installed, reads the same file the same way.
//
// Goals: every file ends within 60 s and 1 GB, read or refused with its sentence; the
// 100,000-page file and the report within 2x pdftotext's time; the report's CPU within 2x
// pdftotext's, with its pages read on several cores. Those two files are read in alternating
// pairs with pdftotext, and their ratios are the medians of the pairs'.

#include "BenchPdfFiles.h"
#include "BenchSupport.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Import/PDF/PDFHostileFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

constexpr int cap = 300;

struct Measured {
    double wall = 0;
    double cpu = 0;
    double peakMegabytes = 0;
    bool finished = false;
    std::string outcome;
};

// Waits for the child, stopping it after `cap` seconds; what it wrote to `ends[0]` is its
// outcome.
Measured settle(pid_t child, int readEnd, std::chrono::steady_clock::time_point start) {
    Measured run;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(cap)) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            run.outcome = "stopped after " + std::to_string(cap) + " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    char said[200] = {};
    const ssize_t got = ::read(readEnd, said, sizeof said - 1);
    ::close(readEnd);
    if (run.outcome.empty()) {
        run.finished = WIFEXITED(status);
        run.outcome = got > 0 ? std::string(said, std::size_t(got)) : (run.finished ? "" : "crashed");
    }
    return run;
}

Measured ours(const QString& path) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        std::string said;
        try {
            const Document document = Importer::document(path, true, systemClock());
            said = std::to_string(document.blocks.size()) + " blocks";
        } catch (const std::exception& failure) {
            said = std::string("refused: ") + failure.what();
        }
        [[maybe_unused]] auto written = ::write(ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    return settle(child, ends[0], start);
}

Measured pdftotext(const QString& path) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    const std::string file = path.toStdString();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        ::execlp("pdftotext", "pdftotext", "-q", file.c_str(), "/dev/null", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    Measured run = settle(child, ends[0], start);
    if (run.outcome.empty()) run.outcome = "read";
    return run;
}

bool pdftotextInstalled() {
    return ::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

struct File {
    const char* name;
    QString path;
    // Held against pdftotext's: the long file by its time (it reads on several cores, which
    // costs CPU by design), the report by its time and its CPU.
    enum class Pace { none, time, timeAndCpu } pace;
    // Alternating pairs of runs for a paced file: this machine's speed swings by half from one
    // second to the next, so one pair can set a fast run of one program against a slow one of
    // the other.
    int pairs = 1;
};

// The run of `runs` whose wall time is the median, to show beside the ratios.
Measured medianRun(std::vector<Measured> runs) {
    std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) { return a.wall < b.wall; });
    return runs[runs.size() / 2];
}

// Files already in the folder are kept: making the bombs costs more than reading them.
void written(const QDir& dir, const char* name, const std::function<QByteArray()>& bytes) {
    QFile file(dir.filePath(QString::fromUtf8(name) + ".pdf"));
    if (file.exists()) return;
    if (file.open(QIODevice::WriteOnly)) file.write(bytes());
}

} // namespace

// The files are made in a child, so that this process stays small for the children it
// measures. With names as arguments only those files are read; `--in FOLDER` makes them
// there and leaves them for the next run (and for a profiler).
int main(int argc, char** argv) {
    QTemporaryDir scratch;
    QDir dir(scratch.path());
    if (argc > 2 && std::string(argv[1]) == "--in") {
        dir = QDir(QString::fromLocal8Bit(argv[2]));
        dir.mkpath(".");
        argv += 2;
        argc -= 2;
    }
    std::vector<File> files;
    const pid_t maker = ::fork();
    if (maker == 0) {
        written(dir, "flate-bomb", [] { return document({honestPage(0), flateBombPage(std::int64_t(1) << 30)}); });
        written(dir, "path-bomb", [] { return document({honestPage(0), pathBombPage(150'000'000)}); });
        written(dir, "form-bomb", [] { return formBombDocument(3, 1, 30, 4); });
        written(dir, "shared-paths", [] { return sharedContentDocument(400, pathBombPage(1'800'000)); });
        written(dir, "annotations",
                [] { return document({honestPage(0), annotatedPage(1, 6000), honestPage(2)}); });
        written(dir, "many-fonts", [] { return manyFontsDocument(1, 0, 100'000, 100'000); });
        written(dir, "100k-pages", [] { return manyPagesDocument(100'000); });
        written(dir, "deep-tree", [] { return crookedTreeDocument(100'000); });
        if (!QFile::exists(dir.filePath("report-456.pdf")))
            bench::writeTextPdf(dir.filePath("report-456.pdf").toStdString(), 456);
        ::_exit(0);
    }
    ::waitpid(maker, nullptr, 0);
    files = {{"flate-bomb", dir.filePath("flate-bomb.pdf"), File::Pace::none},
             {"path-bomb", dir.filePath("path-bomb.pdf"), File::Pace::none},
             {"form-bomb", dir.filePath("form-bomb.pdf"), File::Pace::none},
             {"shared-paths", dir.filePath("shared-paths.pdf"), File::Pace::none},
             {"annotations", dir.filePath("annotations.pdf"), File::Pace::none},
             {"many-fonts", dir.filePath("many-fonts.pdf"), File::Pace::none},
             {"100k-pages", dir.filePath("100k-pages.pdf"), File::Pace::time, 3},
             {"deep-tree", dir.filePath("deep-tree.pdf"), File::Pace::none},
             {"report-456", dir.filePath("report-456.pdf"), File::Pace::timeAndCpu, 5}};
    if (argc > 1)
        std::erase_if(files, [&](const File& file) {
            return std::none_of(argv + 1, argv + argc, [&](const char* name) { return file.name == std::string(name); });
        });
    const bool peer = pdftotextInstalled();
    if (!peer) std::printf("pdftotext is not installed: only Lumera's figures follow\n");
    std::printf("%-13s %8s | %8s %8s %8s | %8s %8s %8s | %6s %6s | %s\n", "file", "size MB", "wall s", "cpu s",
                "peak MB", "pdftotext", "cpu s", "peak MB", "time x", "cpu x", "outcome, goal");
    for (const File& file : files) {
        const double size = double(QFile(file.path).size()) / (1 << 20);
        // Each pair's ratio is taken within the pair; the figures are the medians.
        std::vector<Measured> runs, theirRuns;
        std::vector<double> timeRatios, cpuRatios;
        for (int pair = 0; pair < (peer ? file.pairs : 1); ++pair) {
            runs.push_back(ours(file.path));
            const Measured& mine = runs.back();
            if (!peer) continue;
            theirRuns.push_back(pdftotext(file.path));
            const Measured& theirs = theirRuns.back();
            if (theirs.wall > 0) timeRatios.push_back(mine.wall / theirs.wall);
            if (theirs.cpu > 0) cpuRatios.push_back(mine.cpu / theirs.cpu);
            if (!mine.finished) break;
        }
        // A crash in any pair is the file's outcome.
        const auto crashed = std::find_if(runs.begin(), runs.end(), [](const Measured& r) { return !r.finished; });
        const Measured run = crashed != runs.end() ? *crashed : medianRun(runs);
        const Measured theirs = peer ? medianRun(theirRuns) : Measured{};
        // The bounds hold for every run: their figures are the worst runs'.
        double slowest = 0, largest = 0;
        for (const Measured& each : runs) {
            slowest = std::max(slowest, each.wall);
            largest = std::max(largest, each.peakMegabytes);
        }
        const bool bounded = crashed == runs.end() && slowest <= 60 && largest <= 1024;
        std::string goal = bounded ? "met: within 60 s and 1 GB" : "MISSED: 60 s and 1 GB";
        const double timeRatio = bench::median(timeRatios);
        const double cpuRatio = bench::median(cpuRatios);
        const bool cpuPaced = file.pace == File::Pace::timeAndCpu;
        if (file.pace != File::Pace::none && peer) {
            const bool met = timeRatio <= 2 && (!cpuPaced || cpuRatio <= 2);
            goal += std::string(met ? "; met: " : "; MISSED: ") + (cpuPaced ? "time and CPU within 2x" : "time within 2x");
        }
        std::printf("%-13s %8.1f | %8.2f %8.2f %8.0f | %8.2f %8.2f %8.0f | %6.2f %6.2f | %s; %s\n", file.name, size,
                    run.wall, run.cpu, run.peakMegabytes, theirs.wall, theirs.cpu, theirs.peakMegabytes, timeRatio,
                    cpuRatio, run.outcome.c_str(), goal.c_str());
        // The same goals once more, one figure before each, for scripts/bench's closing table.
        // A run that crashed has no figure: the table shows it as unknown, never as met.
        if (run.finished)
            std::printf("  %s: %.2f s (goal under 60 s); peak %.0f MB (goal under 1024 MB)", file.name, slowest,
                        largest);
        else
            std::printf("  %s: crashed (goal under 60 s); crashed (goal under 1024 MB)", file.name);
        if (file.pace != File::Pace::none && peer)
            std::printf("; time %.2fx pdftotext's (goal within 2x)", timeRatio);
        if (cpuPaced && peer) std::printf("; CPU %.2fx (goal within 2x)", cpuRatio);
        if (runs.size() > 1) std::printf("; medians of %zu alternating pairs", runs.size());
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("(%u processors)\n", std::thread::hardware_concurrency());
    return 0;
}
