// The guide line over a page of 1440 by 900: the repaint after each move of the line
// (goal under 4 ms), and one frame of the timed pacer running under its line. The line
// moves through three sections of about 600 words, so a change of section is timed too, and
// so is turning the guide on, which veils the whole page.
// A repaint is what the window does: it draws the rectangles the ruler and the canvas
// marked as changed, as the next update request asks.

#include "BenchProse.h"
#include "canvas/GuideRuler.h"
#include "canvas/SectionPage.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Appearance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

double milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The share of the page each repaint drew, from the paint events the ruler receives.
class PaintedArea : public QObject {
public:
    double area = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                area += double(rect.width()) * rect.height();
        return QObject::eventFilter(watched, event);
    }
};

// Times every repaint the event loop makes, for the animations that ask for their own.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    std::vector<double> repaints;
    bool timing = false;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing || event->type() != QEvent::UpdateRequest)
            return QApplication::notify(receiver, event);
        const auto start = std::chrono::steady_clock::now();
        const bool done = QApplication::notify(receiver, event);
        repaints.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return done;
    }
};

// The window's own repaint of what was marked as changed.
void repaint() { QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest); }

struct Figures {
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    if (times.empty())
        return {};
    return {times[times.size() / 2], times[std::min(times.size() - 1, times.size() * 95 / 100)], times.back()};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    // The band jumps at once: each repaint shows the line where it now is.
    AppearanceState::shared().setReduceMotion(true);
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    // Sections of about 600 words in paragraphs of 100.
    const Document document = bench::prose({QStringLiteral("Guide"), 4 * 600});
    ReaderSession session(LibraryEntry{document, 0, std::nullopt, std::nullopt}, 300, ReaderClock::system(),
                          ReaderSettings(settings));
    session.setPaneSize({1040, 900});
    session.goToSection(0);
    SectionPage page(&session);
    page.resize(1440, 900);
    page.show();
    QCoreApplication::processEvents();

    GuideState& guide = session.guide();
    // Turning the guide on veils the whole page: that repaint is the window's next frame,
    // before the reader's first move, and is timed on its own.
    const auto shownAt = std::chrono::steady_clock::now();
    guide.setPace(GuideState::Pace::steps);
    repaint();
    const double shown = milliseconds(shownAt);
    QCoreApplication::processEvents();
    PaintedArea painted;
    page.ruler()->installEventFilter(&painted);
    std::vector<double> moves;
    std::vector<double> scrolledMoves;
    std::vector<double> sectionMoves;
    int sectionsSeen = 0;
    for (int step = 0; step < 400 && sectionsSeen < 3; ++step) {
        const int before = session.sectionAtPosition() ? session.sectionAtPosition()->index : -1;
        const double offset = session.scroll().offset();
        const auto start = std::chrono::steady_clock::now();
        guide.nextLine();
        repaint();
        const double took = milliseconds(start);
        const int after = session.sectionAtPosition() ? session.sectionAtPosition()->index : -1;
        if (after != before) {
            sectionMoves.push_back(took);
            ++sectionsSeen;
        } else if (session.scroll().offset() != offset) {
            scrolledMoves.push_back(took);
        } else {
            moves.push_back(took);
        }
        QCoreApplication::processEvents();
    }
    std::printf("guide turned on + repaint of the page %.3f ms\n", shown);
    const Figures line = figures(moves);
    const double steps = double(moves.size() + scrolledMoves.size() + sectionMoves.size());
    std::printf("page %dx%d, %zu line moves in view, %zu that scroll the page, %zu section changes\n", page.width(),
                page.height(), moves.size(), scrolledMoves.size(), sectionMoves.size());
    std::printf("each step drew %.0f%% of the page on average\n",
                100 * painted.area / std::max(1.0, steps) / (double(page.width()) * page.height()));
    std::printf("line move + repaint          median %7.3f ms  p95 %7.3f ms  worst %7.3f ms (goal < 4 ms)\n",
                line.median, line.p95, line.worst);
    const Figures scrolled = figures(scrolledMoves);
    std::printf("line move + scroll + repaint median %7.3f ms  p95 %7.3f ms  worst %7.3f ms\n", scrolled.median,
                scrolled.p95, scrolled.worst);
    const Figures section = figures(sectionMoves);
    std::printf("section change + repaint median %7.3f ms  worst %7.3f ms\n", section.median, section.worst);

    // The whole page drawn at once, as after a resize: what every step cost before the
    // ruler marked only its band.
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> wholes;
    for (int round = 0; round < 50; ++round) {
        const auto start = std::chrono::steady_clock::now();
        page.render(&image);
        wholes.push_back(milliseconds(start));
    }
    const Figures whole = figures(wholes);
    std::printf("whole page drawn        median %7.3f ms  p95 %7.3f ms\n", whole.median, whole.p95);

    // Frames of the pacer under a timed line, with motion on: only the strip under the line.
    AppearanceState::shared().setReduceMotion(false);
    GuideRuler* ruler = page.ruler();
    const std::optional<QRectF> rect = guide.lineRect();
    const GuideLine timedLine{rect.value_or(QRectF()).translated(64, 0), 0};
    ruler->update(timedLine, 29, true, 1, 2.0);
    repaint();
    app.timing = true;
    QElapsedTimer running;
    running.start();
    while (ruler->showsPacer() && running.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    app.timing = false;
    const std::vector<double> frames = app.repaints;
    const Figures pacer = figures(frames);
    std::printf("pacer frame repaint (%zu) median %7.3f ms  p95 %7.3f ms  worst %7.3f ms (goal < 4 ms)\n",
                frames.size(), pacer.median, pacer.p95, pacer.worst);
    return 0;
}
