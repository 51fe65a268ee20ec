// The speed-read stage at 600 words a minute: how far from its time each frame reaches the
// screen (goal: every one of 2,000 frames within 4 ms of the time the play loop gave it).
// A frame's time is the deadline the loop woke for; it reaches the screen when the stage's
// word view paints it.

#include "BenchSupport.h"
#include "Library/LibraryStore.h"
#include "aids/SpeedReadStage.h"
#include "aids/SpeedReadView.h"
#include "aids/SpeedReadWordView.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

constexpr int frames = 2000;
constexpr int wordsAMinute = 600;

const char* const vocabulary[] = {
    "reading", "river", "the",  "of",      "and",    "a",     "to",      "in",
    "was",     "that",  "light", "it",     "house",  "stone", "morning", "quietly",
    "north",   "because", "which", "under", "over", "letters", "garden", "window",
};
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);

// Paragraphs of 80 words in sentences of varied length, enough for 2,000 frames.
Document prose(int words) {
    bench::Sequence random;
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("A long read");
    made.source.kind = Source::Kind::paste;
    int written = 0;
    for (int block = 0; written < words; ++block) {
        QString text;
        for (int w = 0; w < 80 && written < words; ++w, ++written) {
            QString word = QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
            if (w == 0 || text.endsWith(u'.'))
                word[0] = word[0].toUpper();
            if (!text.isEmpty())
                text += u' ';
            text += word;
            if (random.below(12) == 0 || w == 79)
                text += u'.';
        }
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(block), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
    }
    return made;
}

// Notes the first paint of the word view after each new frame.
class PaintWatch : public QObject {
public:
    PaintWatch(ReaderSession& session) : session(session) {}
    std::vector<double> lateness; // seconds after the frame's time, one per frame
    std::optional<double> due;

    int unpainted = 0;
    FrameText last;

    // A frame the same as the last one needs no paint and is not timed.
    void frameChanged() {
        if (!session.playing())
            return;
        const FrameText shown = SpeedReadStage::frameText(session);
        if (shown == last)
            return;
        last = shown;
        if (due)
            ++unpainted;
        due = session.playDeadline();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && due) {
            lateness.push_back(session.clock().uptime() - *due);
            due.reset();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ReaderSession& session;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath("settings"));
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    LibraryStore store(folder.filePath("library.sqlite"));
    const Document document = prose(5200);
    store.save(LibraryEntry{document, 0, std::nullopt, std::nullopt});
    ReaderSession session(*store.loadEntry(document.id), wordsAMinute, ReaderClock::system(),
                          ReaderSettings(settings));
    session.setPaneSize(QSizeF(900, 700));
    session.toggleStyle();

    SpeedReadView view(session);
    view.resize(900, 700);
    view.show();
    PaintWatch watch(session);
    view.stage()->words()->installEventFilter(&watch);
    QObject::connect(&session, &ReaderSession::changed, &watch, [&](ReaderSession::Field field) {
        if (field == ReaderSession::Field::position)
            watch.frameChanged();
    });
    app.processEvents();
    // Sections end playing: each next one is played on, as a reader pressing Space would.
    QTimer awake;
    awake.start(250);
    int resumes = 0;
    while (int(watch.lateness.size()) < frames) {
        if (!session.playing()) {
            if (session.phase() != ReaderSession::Phase::reading || resumes > 100)
                break;
            watch.due.reset();
            ++resumes;
            session.play();
        }
        app.processEvents(QEventLoop::WaitForMoreEvents);
    }
    session.pause();

    std::vector<double> late = watch.lateness;
    if (late.empty()) {
        std::printf("speed-read stage: no frames were shown\n");
        return 1;
    }
    std::vector<double> off(late.size());
    std::transform(late.begin(), late.end(), off.begin(), [](double s) { return std::abs(s) * 1000; });
    std::sort(off.begin(), off.end());
    double sum = 0;
    for (double ms : off)
        sum += ms;
    const auto quantile = [&](double q) { return off[std::min(off.size() - 1, std::size_t(q * double(off.size())))]; };
    const long within = std::count_if(off.begin(), off.end(), [](double ms) { return ms <= 4; });
    std::printf("speed-read stage at %d wpm: %zu frames, played on %d times after a section's end\n",
                wordsAMinute, off.size(), std::max(0, resumes - 1));
    std::printf("  off its time: mean %.2f ms, median %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                sum / double(off.size()), quantile(0.5), quantile(0.99), off.back());
    std::printf("  within 4 ms: %ld of %zu (goal: all); replaced before painting: %d\n", within, off.size(),
                watch.unpainted);
    return 0;
}
