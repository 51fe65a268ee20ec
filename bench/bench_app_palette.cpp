// The palette typed into, one key at a time, over libraries of 10,000 and 100,000 short
// documents: the rows each key costs the main thread, and the palette's view laid out and
// drawn per key. Goals: the 99th percentile under 16 ms at 100,000, and growing with the
// library no faster than it does (an exponent of at most 1 between the two).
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

constexpr int paletteWordsTyped = 40;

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

PaletteFigures typeInto(int documents) {
    QTemporaryDir scratch;
    const auto lumera = bench::startedApp(bench::largeLibrary(documents), scratch);
    if (!lumera) return {};
    HubController& hub = lumera->hub();
    PaletteFigures figures;
    {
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
        figures.rows = paletteP99(keys);
    }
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
    figures.drawn = paletteP99(drawn);
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const PaletteFigures small = typeInto(10000);
    const PaletteFigures large = typeInto(100000);
    std::printf("palette rows per keystroke, 10,000 documents: p99 %.2f ms\n", small.rows);
    std::printf("palette rows per keystroke, 100,000 documents (main thread): p99 %.2f ms (goal under 16 ms)\n",
                large.rows);
    std::printf("palette rows per keystroke, growth from 10,000 to 100,000: exponent %.2f (goal at most 1)\n",
                small.rows > 0 ? std::log10(large.rows / small.rows) : 0.0);
    std::printf("palette view laid out and drawn per keystroke, 10,000 documents: p99 %.2f ms\n", small.drawn);
    std::printf("palette view laid out and drawn per keystroke, 100,000 documents: p99 %.2f ms (goal under 16 ms)\n",
                large.drawn);
    return 0;
}
