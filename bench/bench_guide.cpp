// The guide line over a page of 1440 by 900: the repaint after each move of the line
// (goal under 4 ms), and one frame of the timed pacer running under its line. The line
// moves through three sections of about 600 words, so a change of section is timed too.

#include "BenchSupport.h"
#include "canvas/GuideRuler.h"
#include "canvas/HubSectionPage.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace lumera;

namespace {

const char* const vocabulary[] = {"reading", "river", "the",   "of",      "and",    "a",
                                  "to",      "in",    "light", "house",   "stone",  "morning",
                                  "quietly", "north", "under", "letters", "garden", "window"};
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);

Document sections(int count) {
    bench::Sequence random;
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("Guide");
    made.source.kind = Source::Kind::paste;
    for (int block = 0; block < count * 6; ++block) {
        QString text;
        for (int w = 0; w < 100; ++w) {
            QString word = QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
            if (w == 0 || text.endsWith(u'.'))
                word[0] = word[0].toUpper();
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            if (random.below(12) == 0 || w == 99)
                text += u'.';
        }
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(block), Block::Kind::paragraph(),
                                    {Run{text}}, {}, {}, {}});
    }
    return made;
}

double milliseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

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
    QApplication app(argc, argv);
    // The band jumps at once: each repaint shows the line where it now is.
    AppearanceState::shared().setReduceMotion(true);
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(LibraryEntry{sections(4), 0, std::nullopt, std::nullopt}, 300, ReaderClock::system(),
                          ReaderSettings(settings));
    session.setPaneSize({1040, 900});
    session.goToSection(0);
    HubSectionPage page(&session);
    page.resize(1440, 900);
    page.show();
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    page.render(&image);

    GuideState& guide = session.guide();
    guide.setPace(GuideState::Pace::steps);
    std::vector<double> moves;
    std::vector<double> scrolledMoves;
    std::vector<double> sectionMoves;
    int sectionsSeen = 0;
    for (int step = 0; step < 400 && sectionsSeen < 3; ++step) {
        const int before = session.sectionAtPosition() ? session.sectionAtPosition()->index : -1;
        const double offset = session.scroll().offset();
        const auto start = std::chrono::steady_clock::now();
        guide.nextLine();
        // The page redraws what the ruler and the canvas marked as changed.
        page.render(&image);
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
    const Figures line = figures(moves);
    std::printf("page %dx%d, %zu line moves in view, %zu that scroll the page, %zu section changes\n", page.width(),
                page.height(), moves.size(), scrolledMoves.size(), sectionMoves.size());
    std::printf("line move + repaint          median %7.3f ms  p95 %7.3f ms  worst %7.3f ms (goal < 4 ms)\n",
                line.median, line.p95, line.worst);
    const Figures scrolled = figures(scrolledMoves);
    std::printf("line move + scroll + repaint median %7.3f ms  p95 %7.3f ms  worst %7.3f ms\n", scrolled.median,
                scrolled.p95, scrolled.worst);
    const Figures section = figures(sectionMoves);
    std::printf("section change + repaint median %7.3f ms  worst %7.3f ms\n", section.median, section.worst);

    // One frame of the pacer: only the band around the line is drawn again.
    GuideRuler* ruler = page.ruler();
    const std::optional<QRectF> rect = guide.lineRect();
    const QRect band = rect ? QRect(0, int(rect->top() - 40), page.width(), int(rect->height() + 80)) : QRect();
    std::vector<double> frames;
    for (int frame = 0; frame < 300; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        ruler->update(GuideLine{rect.value_or(QRectF()).translated(64, 0), 0}, 29, true, frame, 2.0);
        page.render(&image, band.topLeft(), QRegion(band));
        frames.push_back(milliseconds(start));
    }
    const Figures pacer = figures(frames);
    std::printf("pacer frame (band only) median %7.3f ms  p95 %7.3f ms  worst %7.3f ms (goal < 4 ms)\n",
                pacer.median, pacer.p95, pacer.worst);
    return 0;
}
