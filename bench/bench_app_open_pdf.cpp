// Opening a long PDF from the command line, beside a PDF viewer opening the same file on the
// same X server and cores, both timed from outside as a reader meets them: the program as
// scripts/start builds it, on a home of its own, from its exec to the first section's lines of
// prose on the screen (Return pressed on the overview, as a reader would); the viewer to its
// first page's lines. Two files: 400+ pages of the licences and documentation the system's
// packages install, made with groff (its fonts embedded), and a cairo-drawn report. CPU and
// peak memory are the kernel's for the process; what the document adds is that peak less the
// program's peak with an empty window, and the moment of the peak is watched from outside too.
// Each round runs both programs in turn, and the figure is the median of the rounds' ratios.
// Goals: the groff PDF's first section within 2x the viewer's time on 8 cores or more, within
// 4x on fewer; what the document adds to the peak memory within 1.5x what it adds to the
// viewer's.
//   bench_app_open_pdf [ROUNDS]          runs both programs and prints the figures; its own
//                                        grabs run on the machine's other cores, or on core N
//                                        with BENCH_WATCH_CORE=N
//   bench_app_open_pdf --write-groff F   writes the groff PDF it opens to F, for a profile
//   bench_app_open_pdf --write-cairo F   writes the cairo PDF to F

#include "BenchPdfFiles.h"
#include "BenchRealText.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
// Last: it brings in Xlib, whose macros would rename what Qt headers after it declare.
#include "BenchOutside.h"

using namespace lumera;
using namespace lumera::bench;

namespace {

constexpr int groffPages = 424;
constexpr int cairoPages = 456;
// Nine: on 2 cores the median of five rounds' ratios ran from 3.73x to 4.22x within an hour,
// the viewer's 150-200 ms moving with every slower stretch of a shared machine.
constexpr int defaultRounds = 9;
constexpr double limitMs = 120000;
// A page of the document shows dozens of lines of prose, ten of them above a notice at the
// window's foot; the overview's short labels are no prose lines.
constexpr int pageLines = 10;
// The overview shows at least this many lines more than the bare window, whose own labels
// are on the screen before any document opens: a Return pressed on those alone comes
// before the document can take it.
constexpr int overviewExtraLines = 2;
// How soon Return goes in again while no page shows: at most this late on the overview.
constexpr double retryMs = 40;
// An empty window with no text of its own counts as whole this long after it maps.
constexpr double emptyWholeMs = 3000;

struct Opening {
    // ms to the first lines of text: Lumera's import strip or its overview, the viewer's page
    double shown = -1;
    int lines = 0;     // the lines of text the window shows once settled (the bare window's)
    double drawn = -1; // ms to a page of prose: Lumera's first section, the viewer's page
    double cpu = -1;   // ms of CPU time the program had used by then
    double peakAt = -1; // ms to the moment its resident memory last rose to a new height
    Finished finished; // the kernel's count once it ended
};

// The viewer's toolkit loads a GL stack it draws nothing with in some of its starts and not in
// others (44 MB of it under Xvfb: in its empty window, not with the file), which would make
// what the document adds to it come out below nothing. Both of its runs go without.
ReaderHome viewerHome(const QString& home) {
    ReaderHome made = readerHome(home);
    made.environment.insert(QStringLiteral("GDK_GL"), QStringLiteral("disable"));
    return made;
}

// One start of `program` with `arguments`, watched on the screen until a page of prose shows
// (or, with `empty`, until its window shows); Return goes in once the screen shows more than
// the `bare` window's lines and no page yet.
Opening opens(ScreenWatch& screen, const QString& program, const QStringList& arguments, const ReaderHome& home,
              bool press, bool empty, int bare = 0) {
    // The last run's window is gone from the screen first.
    while (screen.waitForDrawing(300)) {}
    Started process(program, arguments, home.environment, home.home + QStringLiteral("/errors.txt"));
    PeakMoment peak(process);
    Opening opening;
    double pressed = -1e9;
    double windowShown = -1;
    while (process.ms() < limitMs && process.running()) {
        // While Return may be needed the screen is looked at again without a drawing.
        screen.waitForDrawing(press && opening.shown >= 0 ? int(retryMs) : 100);
        const double now = process.ms();
        const Grab grab = screen.grab();
        const TextOnScreen text = textOn(grab);
        if (text.lines >= std::max(3, bare + (bare > 0 ? overviewExtraLines : 0)) && opening.shown < 0)
            opening.shown = now;
        if (empty && windowShown < 0 && screen.windowOf(process.pid()) != None) windowShown = now;
        const bool emptyWhole = windowShown >= 0 && (opening.shown >= 0 || now - windowShown > emptyWholeMs);
        if (empty ? emptyWhole : text.prose >= pageLines) {
            opening.drawn = now;
            opening.cpu = process.cpuMs();
            keepGrab(grab, QFileInfo(program).fileName() + u'-' + QFileInfo(home.home).fileName());
            break;
        }
        // Pressed again until the page comes: the first lines counted can be the import's
        // strip rather than the overview, and a Return there falls on the project page, where
        // nothing is listed yet. The page itself takes no Return.
        if (press && opening.shown >= 0 && now - pressed > retryMs) {
            screen.press(process.pid(), XK_Return);
            pressed = now;
        }
    }
    // Whatever the first page sets going settles before the program is ended.
    ::usleep(1500 * 1000);
    opening.lines = textOn(screen.grab()).lines;
    opening.peakAt = peak.at();
    opening.finished = process.end();
    return opening;
}

struct Figures {
    std::vector<double> shown, drawn, cpu, peak, peakAt, emptyPeak;
    void add(const Opening& opened, const Opening& bare) {
        shown.push_back(opened.shown);
        peakAt.push_back(opened.peakAt);
        drawn.push_back(opened.drawn);
        cpu.push_back(opened.cpu);
        peak.push_back(opened.finished.peakMB);
        emptyPeak.push_back(bare.finished.peakMB);
    }
    double added() const { return median(peak) - median(emptyPeak); }
};

struct File {
    const char* name;
    QString path;
    Figures ours, theirs;
};

} // namespace

int main(int argc, char** argv) {
    const QString watching = watchApart();
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each round shows as it ends
    if (argc == 3 && QByteArray(argv[1]) == "--write-groff")
        return writeGroffPdf(QString::fromLocal8Bit(argv[2]), groffPages) ? 0 : 1;
    if (argc == 3 && QByteArray(argv[1]) == "--write-cairo") {
        writeTextPdf(argv[2], cairoPages);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    ScreenWatch screen;
    if (!screen.reached()) return 1;
    const QString lumera = QStringLiteral(LUMERA_APP_PATH);
    QTemporaryDir scratch;
    File files[] = {{"groff", scratch.filePath(QStringLiteral("texts.pdf")), {}, {}},
                    {"cairo", scratch.filePath(QStringLiteral("report-%1.pdf").arg(cairoPages)), {}, {}}};
    if (!writeGroffPdf(files[0].path, groffPages)) return 1;
    writeTextPdf(files[1].path.toStdString(), cairoPages);
    const std::optional<QString> viewer = installedPdfViewer();
    const int cores = coresGiven();
    std::printf("%s: the program as a reader starts it (%s, a home of its own, no benchmark hooks), a PDF "
                "viewer beside it in turns on the same %d cores; %d rounds\n",
                "how", qPrintable(lumera), cores, rounds);
    std::printf("how: timed from exec to a page of prose on the screen (%d or more lines of text of many "
                "strokes), found through %s; Return is pressed on the overview; CPU from /proc at that "
                "moment; peak memory from wait4 once the program ends; %s\n",
                pageLines, screen.how(), qPrintable(watching));
    std::printf("files: groff, %d-page target from the installed licences and documentation, fonts embedded "
                "(%lld bytes); cairo, a %d-page report (%lld bytes)\n",
                groffPages, QFileInfo(files[0].path).size(), cairoPages, QFileInfo(files[1].path).size());
    if (!viewer) std::printf("no PDF viewer is installed: only Lumera's figures follow\n");
    int made = 0;
    const auto home = [&](const char* who, const char* what) {
        return scratch.filePath(QStringLiteral("%1-%2-%3").arg(QLatin1String(who)).arg(made++).arg(QLatin1String(what)));
    };
    for (int round = 0; round < rounds; ++round) {
        const Opening bare = opens(screen, lumera, {}, readerHome(home("lumera", "empty")), false, true);
        const Opening viewerBare =
            viewer ? opens(screen, *viewer, {}, viewerHome(home("viewer", "empty")), false, true) : Opening{};
        for (File& file : files) {
            const Opening opened =
                opens(screen, lumera, {file.path}, readerHome(home("lumera", file.name)), true, false, bare.lines);
            std::printf("%s lumera   first text %8.1f ms   first section %8.1f ms   cpu %8.1f ms   peak %6.1f MB "
                        "at %6.1f ms (empty window %6.1f MB)\n",
                        file.name, opened.shown, opened.drawn, opened.cpu, opened.finished.peakMB, opened.peakAt,
                        bare.finished.peakMB);
            file.ours.add(opened, bare);
            if (!viewer) continue;
            const Opening viewerOpened =
                opens(screen, *viewer, {file.path}, viewerHome(home("viewer", file.name)), false, false);
            std::printf("%s %-8s first page %8.1f ms   cpu %8.1f ms   peak %6.1f MB (empty window %6.1f MB)\n",
                        file.name, qPrintable(*viewer), viewerOpened.drawn, viewerOpened.cpu,
                        viewerOpened.finished.peakMB, viewerBare.finished.peakMB);
            file.theirs.add(viewerOpened, viewerBare);
        }
    }
    for (const File& file : files) {
        std::printf("%s median: lumera first section %.1f ms, cpu %.1f ms, peak %.1f MB, the document adds "
                    "%.1f MB; the peak reached at %.1f ms, its first lines of text (the import's strip "
                    "or the overview) at %.1f ms\n",
                    file.name, median(file.ours.drawn), median(file.ours.cpu), median(file.ours.peak),
                    file.ours.added(), median(file.ours.peakAt), median(file.ours.shown));
        if (!viewer) continue;
        std::printf("%s median: %s first page %.1f ms, cpu %.1f ms, peak %.1f MB, the document adds %.1f MB\n",
                    file.name, qPrintable(*viewer), median(file.theirs.drawn), median(file.theirs.cpu),
                    median(file.theirs.peak), file.theirs.added());
    }
    if (viewer) {
        const File& groff = files[0];
        const auto [low, high] = ratioSpread(groff.ours.drawn, groff.theirs.drawn);
        std::printf("groff PDF first section on %d cores: %.2fx the viewer's time, median of the rounds' ratios "
                    "(%.2f-%.2f) (goal within %dx); cpu %.2fx\n",
                    cores, medianRatio(groff.ours.drawn, groff.theirs.drawn), low, high, cores >= 8 ? 2 : 4,
                    medianRatio(groff.ours.cpu, groff.theirs.cpu));
        const File& cairo = files[1];
        std::printf("cairo PDF first section on %d cores: %.2fx the viewer's time, median of the rounds' ratios; "
                    "cpu %.2fx\n",
                    cores, medianRatio(cairo.ours.drawn, cairo.theirs.drawn),
                    medianRatio(cairo.ours.cpu, cairo.theirs.cpu));
        std::printf("groff PDF memory the document adds %.2fx the viewer's (goal within 1.5x); peak %.2fx\n",
                    groff.ours.added() / std::max(1.0, groff.theirs.added()),
                    medianRatio(groff.ours.peak, groff.theirs.peak));
    }
    return 0;
}
