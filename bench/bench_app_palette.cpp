// The palette typed into, one key at a time, over libraries of 10,000 and 100,000 short
// documents: the rows each key costs the main thread, and the palette's view laid out and
// drawn per key. Each figure is the 99th percentile of one round of typing, the median of
// several rounds over the same library, so that one slow key of a loaded machine moves
// neither it nor the growth between the two sizes. Goals: the 99th percentile under 16 ms at
// 100,000, and growing with the library no faster than it does (an exponent of at most 1
// between the two).
//   bench_app_palette

#include "BenchApp.h"
#include "BenchLibrary.h"
#include "hub/HubController.h"
#include "hub/HubPalette.h"
#include "hub/HubPaletteView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int paletteWordsTyped = 60;
constexpr int paletteRounds = 5;
constexpr int paletteSmall = 10000;
constexpr int paletteLarge = 100000;

double paletteP99(std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? 0 : runs[std::min(runs.size() - 1, std::size_t(0.99 * double(runs.size())))];
}

bool paletteAnswered(HubPalette& palette) {
    QEventLoop loop;
    QObject::connect(&palette, &HubPalette::itemsChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer waited;
    waited.start();
    while (palette.searching() && waited.elapsed() < 10000) loop.exec();
    return !palette.searching();
}

// Words of the documents' titles, typed whole, some two at a time.
QString typedText(bench::Sequence& sequence) {
    const auto& words = bench::flowingWords;
    QString text = QLatin1String(words[std::size_t(sequence.below(int(words.size())))]);
    if (sequence.below(3) == 0)
        text += QLatin1Char(' ') + QLatin1String(words[std::size_t(sequence.below(int(words.size())))]);
    return text;
}

struct PaletteFigures {
    double rows = 0;  // p99 of the rows per key, main thread
    double drawn = 0; // p99 of the view per key
};

// The rows' time per key of one round, with a palette of its own.
std::vector<double> rowsPerKey(HubController& hub) {
    HubPalette palette(hub);
    bench::Sequence sequence;
    std::vector<double> keys;
    for (int typed = 0; typed < paletteWordsTyped; ++typed) {
        const QString target = typedText(sequence);
        palette.setQuery(QString());
        palette.items();
        for (int length = 1; length <= target.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            palette.setQuery(target.left(length));
            palette.items();
            keys.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!paletteAnswered(palette)) std::fprintf(stderr, "a search did not answer in 10 s\n");
            palette.items();
        }
    }
    return keys;
}

// The view's time per key of one round: the field typed into, the view laid out and drawn.
std::vector<double> drawnPerKey(HubController& hub) {
    HubPaletteView view(hub);
    view.resize(1232, 800);
    view.show();
    QLineEdit* field = view.findChild<QLineEdit*>();
    bench::Sequence again;
    std::vector<double> drawn;
    for (int typed = 0; typed < paletteWordsTyped; ++typed) {
        const QString target = typedText(again);
        field->clear();
        for (int length = 1; length <= target.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            field->setText(target.left(length));
            QCoreApplication::sendPostedEvents();
            view.grab();
            drawn.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!paletteAnswered(view.palette())) std::fprintf(stderr, "a search did not answer\n");
        }
    }
    return drawn;
}

PaletteFigures typeInto(int documents) {
    QTemporaryDir scratch;
    const auto lumera = bench::startedApp(bench::largeLibrary(documents), scratch);
    if (!lumera) return {};
    HubController& hub = lumera->hub();
    std::vector<double> rows, drawn;
    for (int round = 0; round < paletteRounds; ++round) {
        rows.push_back(paletteP99(rowsPerKey(hub)));
        drawn.push_back(paletteP99(drawnPerKey(hub)));
    }
    return {bench::median(rows), bench::median(drawn)};
}

// How fast a figure grows with the library: 1 when it grows as the library does.
double growth(double small, double large) {
    if (small <= 0 || large <= 0) return 0;
    return std::log(large / small) / std::log(double(paletteLarge) / double(paletteSmall));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const PaletteFigures small = typeInto(paletteSmall);
    const PaletteFigures large = typeInto(paletteLarge);
    std::printf("%d words typed a round, the median of %d rounds\n", paletteWordsTyped, paletteRounds);
    std::printf("palette rows per keystroke, 10,000 documents: p99 %.2f ms\n", small.rows);
    std::printf("palette rows per keystroke, 100,000 documents (main thread): p99 %.2f ms (goal under 16 ms)\n",
                large.rows);
    std::printf("palette rows per keystroke, growth from 10,000 to 100,000: exponent %.2f (goal at most 1)\n",
                growth(small.rows, large.rows));
    std::printf("palette view laid out and drawn per keystroke, 10,000 documents: p99 %.2f ms\n", small.drawn);
    std::printf("palette view laid out and drawn per keystroke, 100,000 documents: p99 %.2f ms (goal under 16 ms)\n",
                large.drawn);
    std::printf("palette view laid out and drawn per keystroke, growth from 10,000 to 100,000: exponent %.2f "
                "(goal at most 1)\n",
                growth(small.drawn, large.drawn));
    return 0;
}
