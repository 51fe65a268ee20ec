// The source pane opening on a claim that cites one line of a 100,000-line file of a linked
// folder: the pane's first paint, with the stored tideQuote, after the claim is shown (goal under
// 50 ms), and the longest the main thread is held while the file is read and its lines come
// in (goal: no stall over 16 ms). A stall is the longest one event holds the main thread; the
// longest gap between turns of the event loop, which runs several events, is printed beside it.
// The file read itself runs on the pool and is timed apart.

#include "BenchSupport.h"
#include "Pages/Citations/CitedLines.h"
#include "detail/CitedFileLines.h"
#include "detail/SourcePane.h"
#include "detail/SourcePaneHost.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

constexpr int fileLines = 100000;
constexpr int citedLine = 73210;
const QString tideQuote = QStringLiteral("let cited = reading.depth * factor;");

// Times each event the main thread handles, to name the one that holds it longest.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    double slowest = 0;
    QString what;
    int depth = 0;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth > 0) return QApplication::notify(receiver, event);
        ++depth;
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        const bool done = QApplication::notify(receiver, event);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms > slowest) {
            slowest = ms;
            what = QStringLiteral("%1 to %2")
                       .arg(type)
                       .arg(QString::fromLatin1(receiver->metaObject()->className()));
        }
        --depth;
        return done;
    }
};

class QuietHost : public SourcePaneHost {
public:
    QFuture<std::optional<LibraryEntry>> entry(const QUuid&) override {
        return QtFuture::makeReadyFuture(std::optional<LibraryEntry>());
    }
    void openSource(const SourceRef&) override {}
    void showInFiles(const QString&) override {}
};

void writeFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray text;
    text.reserve(fileLines * 40);
    for (int n = 1; n <= fileLines; ++n) {
        if (n == citedLine)
            text += tideQuote.toUtf8();
        else
            text += "    let value_" + QByteArray::number(n) + " = compute(" +
                    QByteArray::number(n % 97) + ");";
        text += '\n';
    }
    file.write(text);
}

Document page(const QString& folder) {
    const QString said = QStringLiteral("The factor scales every reading.");
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("Readings");
    made.source.kind = Source::Kind::research;
    made.blocks = {Block{"p1", Block::Kind::paragraph(), {Run{said}}, {}, {}, {}}};
    made.generated = GeneratedPage{};
    made.generated->path = folder;
    made.claims = std::vector<Claim>{
        Claim{"c1",
              Claim::Anchor::text("p1", 0, said.size()),
              false,
              {SourceRef::inFile("src/readings.rs", citedLine, citedLine, tideQuote,
                                 SourceRef::Check::passed(SourceRef::QuoteKind::code))}}};
    return made;
}

struct Round {
    double firstPaint = 0; // ms from showing the claim to the pane painted
    double linesIn = 0;    // ms until the cited lines are painted
    double stall = 0;      // ms: the longest one event held the main thread after the first paint
    double turn = 0;       // ms: the longest between two turns of the event loop, many events each
    QString stalledBy;
};

Round once(ReaderSession& session, QuietHost& host, QWidget& window) {
    Round round;
    QElapsedTimer clock;
    clock.start();
    SourcePane pane(session, &host, &window);
    pane.setGeometry(window.width() - 392, 52, 380, window.height() - 64);
    session.sourcePane().showClaim(session.citations()->claims.front());
    pane.show();
    window.repaint();
    round.firstPaint = clock.nsecsElapsed() / 1e6;

    // The gaps between turns of the event loop while the file is read and shown.
    double last = clock.nsecsElapsed() / 1e6;
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        round.turn = std::max(round.turn, now - last);
        last = now;
    });
    beat.start();
    auto* timed = static_cast<TimedApplication*>(qApp);
    timed->slowest = 0;
    while (pane.findChildren<CitedFileRows*>().isEmpty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.repaint();
    round.linesIn = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    beat.stop();
    round.stall = timed->slowest;
    round.stalledBy = timed->what;
    session.sourcePane().closeSourcePane();
    return round;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("project");
    QDir().mkpath(folder + "/src");
    writeFile(folder + "/src/readings.rs");

    const Document written = page(folder);
    const SourceRef source = written.claims->front().sources.front();
    const double read =
        bench::bestSeconds([&] { CitedLines::read(source, folder, CitedLines::context); }) * 1000;

    auto settings =
        std::make_shared<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(LibraryEntry{written, 0, std::nullopt, std::nullopt}, 300,
                          ReaderClock::system(), ReaderSettings(settings));
    session.setPaneSize({800, 600});
    QuietHost host;
    // The window the pane stands in, as the hub's is, with the page's paper behind it.
    QWidget window;
    window.resize(1440, 900);
    window.show();
    once(session, host, window); // fonts and caches warm

    std::vector<double> paints, lines, stalls, turns;
    QString stalledBy;
    double worstStall = 0;
    for (int i = 0; i < 9; ++i) {
        const Round round = once(session, host, window);
        paints.push_back(round.firstPaint);
        lines.push_back(round.linesIn);
        stalls.push_back(round.stall);
        turns.push_back(round.turn);
        if (round.stall >= worstStall) {
            worstStall = round.stall;
            stalledBy = round.stalledBy;
        }
    }
    std::printf("source pane on a %d-line file, cited line %d\n", fileLines, citedLine);
    std::printf("  file read off the main thread: %.1f ms (best of 7)\n", read);
    std::printf("  first paint: median %.1f ms, worst %.1f ms (goal < 50 ms)\n", bench::median(paints),
                *std::max_element(paints.begin(), paints.end()));
    std::printf("  cited lines painted: median %.1f ms, worst %.1f ms\n", bench::median(lines),
                *std::max_element(lines.begin(), lines.end()));
    std::printf(
        "  longest main-thread stall after first paint (one event): median %.1f ms, worst %.1f ms "
        "(goal < 16 ms), worst was event %s\n",
        bench::median(stalls), worstStall, qPrintable(stalledBy));
    std::printf("  longest between two turns of the event loop: median %.1f ms, worst %.1f ms\n",
                bench::median(turns), *std::max_element(turns.begin(), turns.end()));
    return 0;
}
