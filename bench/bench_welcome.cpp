// The welcome's demonstration: the time to draw one frame of the welcome screen at 1440 by
// 900 while the demonstration plays through all three panes (goal under 8 ms a frame), the
// frames of a change of pane alone, while the entering pane sharpens from its blur (the same
// goal), and what still waits on a clock once the screen is hidden (goal: nothing).

#include "BenchSupport.h"
#include "reader/ReaderClock.h"
#include "setup/welcome/HelloDemo.h"
#include "setup/welcome/SetupHello.h"
#include "style/Faces.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

using namespace lumera;

namespace {

// Time that moves only when the benchmark moves it, one display frame at a time.
class FrameClock : public ReaderClock {
public:
    double elapsed = 0;
    Date now() const override { return {elapsed}; }
    double uptime() const override { return elapsed; }
    TimerID schedule(double at, std::function<void()> fire) override {
        timers[++last] = {at, std::move(fire)};
        return last;
    }
    void cancel(TimerID id) override { timers.erase(id); }
    void advance(double seconds) {
        const double target = elapsed + seconds;
        for (;;) {
            auto due = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.first <= target && (due == timers.end() || it->second.first < due->second.first))
                    due = it;
            if (due == timers.end())
                break;
            elapsed = std::max(elapsed, due->second.first);
            auto fire = std::move(due->second.second);
            timers.erase(due);
            fire();
        }
        elapsed = target;
    }
    std::size_t pending() const { return timers.size(); }

private:
    std::map<TimerID, std::pair<double, std::function<void()>>> timers;
    TimerID last = 0;
};

} // namespace

namespace {

// Draws the welcome screen at `ratio` pixels a point every 1/60 s for 40 s of the tour
// (opening, send, read, ask and send again) and prints the frame times.
void playFrames(double ratio) {
    auto clock = std::make_shared<FrameClock>();
    SetupHello screen([] {}, false, clock);
    screen.resize(1440, 900);
    // Visible to itself but never put on a screen: only the frames timed here are drawn,
    // at their pixel ratio, so no window's own paint at another ratio pictures a pane first.
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.show();
    QImage frame(screen.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    // Written once before any frame is timed, as a window's backing store is: a fresh image's
    // first writes fault in every page, which cost the first frame at 2x about 12 ms.
    frame.fill(Qt::transparent);
    constexpr double step = 1.0 / 60;
    std::vector<double> times;
    for (int i = 0; i < 2400; ++i) {
        clock->advance(step);
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        // Rendered onto the image itself: through an outside painter, the panes' effects
        // could not open the image to draw themselves.
        screen.render(&frame);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf("welcome frame at 1440x900 (%gx): mean %.2f ms, median %.2f ms, p95 %.2f ms, worst %.2f ms "
                "over %zu frames (goal < 8 ms)\n",
                ratio, sum / double(times.size()), times[times.size() / 2], times[times.size() * 95 / 100],
                times.back(), times.size());

    // Panes picked one after another, each change drawn for the 0.3 s of its blur-in.
    std::vector<double> changing;
    for (int change = 0; change < 30; ++change) {
        screen.demo()->pick(HelloDemo::panes[change % 3]);
        const auto picked = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - picked < std::chrono::milliseconds(300)) {
            QCoreApplication::processEvents();
            const auto start = std::chrono::steady_clock::now();
            screen.render(&frame);
            changing.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(changing.begin(), changing.end());
    if (!changing.empty())
        std::printf("pane change frames, blurring in (%gx): median %.2f ms, p95 %.2f ms, worst %.2f ms "
                    "over %zu frames (goal < 8 ms)\n",
                    ratio, changing[changing.size() / 2], changing[changing.size() * 95 / 100], changing.back(),
                    changing.size());

    screen.hide();
    QCoreApplication::processEvents();
    std::printf("hidden: %zu timers waiting, screen ticking %s (goal: none)\n", clock->pending(),
                screen.isTicking() ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The faces the reader sees, not the system's stand-ins.
    Faces::registerBundledFonts();
    playFrames(1);
    playFrames(2);
    return 0;
}
