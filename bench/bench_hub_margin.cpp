// The margin beside the page in the hub window at 1440 by 900, over a library of 10,000
// documents: the ledger loading 1,000 threads of a document (goal under 50 ms), the column
// placing 200 notes beside a 600-word section (goal under 2 ms), the column laid out again
// while the page scrolls with 50 notes (goal under 4 ms a frame), the overlay's lines
// repainted (goal under 2 ms), the selection menu opened over chosen words and drawn (goal
// under 16 ms), and a question from the Return key in the ask box to its request leaving for
// Claude, with passages gathered from the library (goal under 150 ms). While the 1,000 threads
// arrive, the longest single event the main thread handles (goal: a frame, 16 ms).
// Medians and 99th percentiles in milliseconds.
//   bench_hub_margin [FOLDER]   the library in FOLDER instead of the generated one
#include "BenchApp.h"
#include "BenchLibrary.h"
#include "Library/LibraryStoreThreads.h"
#include "agents/CLIStatus.h"
#include "canvas/SectionCanvas.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "margin/MarginAskBox.h"
#include "margin/MarginColumn.h"
#include "margin/MarginItems.h"
#include "margin/MarginMenu.h"
#include "margin/MarginModel.h"
#include "margin/MarginOverlay.h"
#include "margin/MarginThreads.h"
#include "reader/ReaderSettings.h"
#include "reader/SectionSizes.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 10000;

struct Figures {
    double median;
    double p99;
};

// Times the longest event the main thread handles: while it runs, the window neither paints
// nor takes input.
class LongestEventApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool timing = false;
    double longest = 0;
    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing || depth_ > 0)
            return QApplication::notify(receiver, event);
        const auto start = std::chrono::steady_clock::now();
        ++depth_;
        const bool done = QApplication::notify(receiver, event);
        --depth_;
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return done;
    }

private:
    int depth_ = 0;
};

// The 99th percentile by nearest rank: of 100 times the 99th, not the slowest.
Figures figures(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const std::size_t rank = (times.size() * 99 + 99) / 100;
    return {times[times.size() / 2], times[std::max<std::size_t>(rank, 1) - 1]};
}

void print(const char* what, Figures f, int goal) {
    std::printf("%-48s median %7.3f ms  p99 %7.3f ms (goal under %d ms)\n", what, f.median, f.p99, goal);
}

double milliseconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void settle(int ms = 50) {
    QTest::qWait(ms);
    QApplication::processEvents();
}

void render(QWidget& widget) {
    QImage image(widget.size() * widget.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(widget.devicePixelRatio());
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.render(&painter);
}

// A document of `words` words in paragraphs of a hundred, with `threads` explained notes
// spread over its words, saved in `store`.
QUuid addAnnotated(LibraryStore& store, const QString& title, int words, int threads) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.source.kind = Source::Kind::paste;
    made.createdAt = Date{1e9};
    bench::Sequence sequence;
    for (int first = 0; first < words; first += 100) {
        QString text;
        for (int w = first; w < std::min(words, first + 100); ++w)
            text += bench::word(sequence) + (w % 12 == 11 ? QStringLiteral(". ") : QStringLiteral(" "));
        made.blocks.push_back(
            Block{QStringLiteral("b%1").arg(made.blocks.size() + 1), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
    }
    store.save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
    const ReadingPlan plan(made, sectionSizes, true);
    const int step = std::max(1, words / threads);
    for (int t = 0; t < threads; ++t) {
        MarginThread thread;
        thread.id = QUuid::createUuid();
        thread.documentID = made.id;
        thread.kind = MarginThread::Kind::explain;
        const int first = std::min(words - 2, t * step);
        thread.range = wordRange(plan, first, first + 1);
        MarginThread::Message said;
        said.id = QUuid::createUuid();
        said.who = MarginThread::Message::Who::claude;
        said.sentences = {MarginThread::Sentence{QStringLiteral("A short note about these words, one line or two "
                                                                "long, as Claude writes them beside the page."),
                                                 {}}};
        thread.messages = {said};
        thread.createdAt = Date{1e9 + t};
        saveMarginThread(store, thread);
    }
    return made.id;
}

struct Opened {
    MarginColumn* column = nullptr;
    MarginOverlay* overlay = nullptr;
    SectionCanvas* canvas = nullptr;
};

Opened openTab(LumeraApp& lumera, const QUuid& id) {
    HubController& hub = lumera.hub();
    if (auto entry = lumera.model().store().loadEntry(id)) hub.open(*entry, 300, false, {});
    hub.model().go(HubPlace::tab(id));
    QWidget* window = hub.hubWindow();
    Opened opened;
    // Long documents open on their overview; Return starts reading on the page.
    settle(300);
    if (!window->findChild<SectionCanvas*>() || !window->findChild<SectionCanvas*>()->isVisible())
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Return);
    (void)QTest::qWaitFor([&] {
        opened.column = window->findChild<MarginColumn*>();
        opened.overlay = window->findChild<MarginOverlay*>();
        opened.canvas = nullptr;
        for (auto* canvas : window->findChildren<SectionCanvas*>())
            if (canvas->isVisible()) opened.canvas = canvas;
        return opened.column && opened.canvas && opened.canvas->shown().has_value();
    }, 20000);
    return opened;
}

// A claude program that is signed in and, for a request, first writes the wall clock in
// nanoseconds: the moment the request has left the application.
QString writeLeavingProgram(const QTemporaryDir& folder) {
    const QString path = folder.filePath(QStringLiteral("claude"));
    QFile program(path);
    program.open(QIODevice::WriteOnly);
    program.write(QStringLiteral("#!/bin/sh\n"
                                 "if [ \"$1\" = auth ]; then echo '{\"loggedIn\":true}'; exit 0; fi\n"
                                 "date +%s%N >> '%1'\n"
                                 "cat > /dev/null\n"
                                 "echo '{\"type\":\"result\",\"is_error\":true,\"result\":\"timed\"}'\n")
                      .arg(folder.filePath(QStringLiteral("left")))
                      .toUtf8());
    program.close();
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::vector<double> leavingTimes(const QTemporaryDir& folder) {
    QFile file(folder.filePath(QStringLiteral("left")));
    std::vector<double> times;
    if (!file.open(QIODevice::ReadOnly)) return times;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) times.push_back(line.trimmed().toDouble() / 1e6);
    return times;
}

double wallMilliseconds() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count()) /
           1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    LongestEventApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Faces::registerBundledFonts();
    AppearanceState::shared().setReduceMotion(true);
    const QString from = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::library(libraryDocuments);

    // The documents with notes go into a copy of the library, which the application then opens.
    QTemporaryDir prepared;
    QTemporaryDir scratch;
    if (!QFile::copy(from + "/library.sqlite", prepared.filePath("library.sqlite"))) {
        std::fprintf(stderr, "no library in %s\n", qPrintable(from));
        return 1;
    }
    QUuid ledgerDoc, placedDoc, scrolledDoc, askedDoc;
    {
        auto store = LibraryStore::inDirectory(prepared.path());
        ledgerDoc = addAnnotated(*store, QStringLiteral("A thousand notes"), 6000, 1000);
        placedDoc = addAnnotated(*store, QStringLiteral("Two hundred notes"), 600, 200);
        scrolledDoc = addAnnotated(*store, QStringLiteral("Fifty notes"), 3000, 50);
        askedDoc = addAnnotated(*store, QStringLiteral("Questions"), 2000, 1);
        // Every document's passages indexed, as in a library read for a while.
        while (!store->backfillPassages(2000).isDone()) {
        }
    }
    QTemporaryDir programFolder;
    const QString claude = writeLeavingProgram(programFolder);
    const auto lumera = bench::startedApp(prepared.path(), scratch);
    if (!lumera) return 1;
    {
        QSettings settings;
        settings.setValue(QString::fromLatin1(ReaderSettings::readWithClaudeKey), true);
        settings.setValue(QString::fromLatin1(CLIStatus::pathKey), claude);
    }
    QWidget* window = lumera->hub().hubWindow();
    window->resize(1440, 900);
    window->show();
    settle();

    // The ledger: from the margin asking for its threads to all of them in hand.
    {
        const Opened opened = openTab(*lumera, ledgerDoc);
        if (!opened.column) {
            std::fprintf(stderr, "the margin column did not show\n");
            return 1;
        }
        MarginThreads& ledger = opened.column->margin()->ledger();
        std::vector<double> times, longest;
        // Enough rounds that the 99th percentile is not simply the slowest one.
        for (int round = 0; round < 100; ++round) {
            ledger.setThreads({});
            settle();
            application.longest = 0;
            application.timing = true;
            QElapsedTimer timer;
            timer.start();
            opened.column->margin()->reload();
            // Woken by the store's answer itself, not by a polling interval.
            while (ledger.threads().size() < 1000 && timer.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The column and the page catching up with them.
            bool over = false;
            QTimer::singleShot(300, [&over] { over = true; });
            while (!over)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            application.timing = false;
            longest.push_back(application.longest);
        }
        if (ledger.threads().size() < 1000) std::fprintf(stderr, "only %zu threads loaded\n", ledger.threads().size());
        print("ledger loading 1,000 threads", figures(times), 50);
        print("  longest main-thread event as they arrive", figures(longest), 16);

        // Its parts: the read on a store of its own; the merge into the ledger on the main
        // thread; then, not counted above, the column and the page catching up with the
        // threads in the events that follow.
        auto own = LibraryStore::inDirectory(prepared.path());
        std::vector<double> reading, merging, following;
        std::vector<MarginThread> stored;
        for (int round = 0; round < 30; ++round) {
            reading.push_back(milliseconds([&] { stored = marginThreads(*own, ledgerDoc); }));
            ledger.setThreads({});
            settle();
            merging.push_back(milliseconds([&] {
                ledger.setThreads(MarginThread::merged(stored, ledger.threads(), ledger.inHand()));
                ledger.holdUnanswered();
            }));
            following.push_back(milliseconds([] { QCoreApplication::processEvents(); }));
        }
        print("  the store's read of them", figures(reading), 50);
        print("  their merge into the ledger", figures(merging), 50);
        std::printf("%-48s median %7.3f ms  p99 %7.3f ms\n", "  then the column and page following",
                    figures(following).median, figures(following).p99);
    }

    // Placing: the column made to follow the margin again, 200 notes beside 600 words.
    {
        const Opened opened = openTab(*lumera, placedDoc);
        if (!opened.column) {
            std::fprintf(stderr, "the margin column did not show\n");
            return 1;
        }
        settle(300);
        MarginModel& margin = *opened.column->margin();
        std::vector<double> placing, column;
        for (int round = 0; round < 60; ++round) {
            placing.push_back(milliseconds([&] {
                const auto visible = margin.visibleThreads();
                const auto placed = margin.items();
            }));
            column.push_back(milliseconds([&] { opened.column->refresh(); }));
        }
        std::printf("notes beside the shown page: %zu of 200\n", margin.visibleThreads().size());
        print("placing 200 threads beside a 600-word section", figures(placing), 2);
        std::printf("%-48s median %7.3f ms  p99 %7.3f ms\n", "the column following them", figures(column).median,
                    figures(column).p99);
    }

    // Scrolling: a wheel step on the page, the column laid out again and drawn; the overlay
    // drawn on its own.
    {
        const Opened opened = openTab(*lumera, scrolledDoc);
        if (!opened.column || !opened.canvas) {
            std::fprintf(stderr, "the page (%p) or the margin column (%p) did not show\n", (void*)opened.canvas, (void*)opened.column);
            return 1;
        }
        settle(300);
        std::vector<double> frames, painted, overlay;
        const QPointF at(opened.canvas->width() / 2.0, opened.canvas->height() / 2.0);
        for (int round = 0; round < 240; ++round) {
            const double delta = (round / 60) % 2 == 0 ? -SectionCanvas::lineStep() : SectionCanvas::lineStep();
            opened.canvas->wheel(delta, false, at.y());
            frames.push_back(milliseconds([&] { QApplication::processEvents(); }));
            painted.push_back(milliseconds([&] { render(*opened.column); }));
            if (opened.overlay) overlay.push_back(milliseconds([&] { render(*opened.overlay); }));
        }
        print("a scroll step beside 50 notes, whole frame", figures(frames), 4);
        std::printf("%-48s median %7.3f ms  p99 %7.3f ms\n", "the column with 50 notes painted",
                    figures(painted).median, figures(painted).p99);
        if (!overlay.empty()) print("overlay lines repainted", figures(overlay), 2);

        // The selection menu: words chosen on the page, then the menu opened and drawn.
        MarginModel& margin = *opened.column->margin();
        std::vector<double> menus;
        for (int round = 0; round < 30; ++round) {
            const auto shown = margin.page().visibleTokens();
            std::optional<WordRange> words;
            if (shown) words = wordRange(margin.session()->plan(), shown->lower + 4 + round, shown->lower + 9 + round);
            if (!words) break;
            margin.page().setSelection(*words);
            menus.push_back(milliseconds([&] {
                margin.openMenu();
                QElapsedTimer waited;
                waited.start();
                MarginMenu* menu = nullptr;
                while ((!(menu = window->findChild<MarginMenu*>()) || !menu->isVisible()) && waited.elapsed() < 2000)
                    QApplication::processEvents();
                if (menu) menu->repaint();
            }));
            margin.escape();
            settle(20);
        }
        if (!menus.empty()) print("selection menu opened and drawn", figures(menus), 16);
    }

    // Asking: words chosen on the page, a question typed in the ask box, then Return; timed
    // to the claude program starting with the request (the account check, the passages
    // gathered from the library, the credential scan and the start of the program included).
    {
        const Opened opened = openTab(*lumera, askedDoc);
        if (!opened.column) {
            std::fprintf(stderr, "the margin column did not show\n");
            return 1;
        }
        settle(300);
        MarginModel& margin = *opened.column->margin();
        const ReadingPlan& plan = margin.session()->plan();
        std::vector<double> pressed;
        for (int round = 0; round < 20; ++round) {
            margin.openAsk(wordRange(plan, 20 + round * 40, 23 + round * 40), false);
            MarginAskBox* box = nullptr;
            (void)QTest::qWaitFor([&] { return (box = window->findChild<MarginAskBox*>()) != nullptr; }, 3000);
            if (!box) {
                std::fprintf(stderr, "the ask box did not show\n");
                return 1;
            }
            QLineEdit* field = box->field();
            field->setFocus();
            QTest::keyClicks(field, QStringLiteral("What do these words say of the rest?"));
            const std::size_t before = leavingTimes(programFolder).size();
            pressed.push_back(wallMilliseconds());
            QTest::keyClick(field, Qt::Key_Return);
            if (!QTest::qWaitFor([&] { return leavingTimes(programFolder).size() > before; }, 20000)) {
                std::fprintf(stderr, "no request left\n");
                return 1;
            }
            // The first request after the key; other writers (notes read along) may follow.
            pressed.back() = leavingTimes(programFolder)[before] - pressed.back();
            settle(400);
        }
        const std::vector<double> times = pressed;
        print("a question from Return to the request leaving", figures(times), 150);
    }
    return 0;
}
