// The section canvas: painting a 600-word section with 50 highlights at 1440 by 900 (goal
// under 8 ms), hit-testing a pointer position (goal under 0.1 ms), and a selection dragged
// down through three sections, the page scrolling under the pointer.

#include "BenchProse.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "reader/PageStyle.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

using namespace lumera;

namespace {

// Events a second apart, so no two presses count as one double click.
void mouse(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // The clock is static, so it keeps rising over every drag in the run: the first event is
    // stamped 1000, the second 2000.
    static quint64 time = 0;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(time += 1000);
    // sendEvent returns once the handler is done, so a timer around this call covers the canvas's
    // work on the event.
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is made, which picks its platform then. A value already in
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    // Sections of about 600 words in paragraphs of 100.
    const Document document = bench::prose({QStringLiteral("Canvas"), 4 * 600});
    ReaderSession session(LibraryEntry{document, 0, std::nullopt, std::nullopt}, 300,
                          ReaderClock::system(), ReaderSettings(settings));
    session.setPaneSize({1040, 900});
    session.goToSection(1);
    const ReadingPlan& plan = session.plan();
    const IndexRange tokens = plan.sections[1].tokens;
    std::vector<Highlight> highlights;
    for (int h = 0; h < 50; ++h) {
        // Starts are spread evenly: with 600 tokens the step is 600 / 50 = 12, so highlight 3
        // starts 36 tokens in.
        const int first = tokens.lower + h * (tokens.count() / 50);
        if (auto made = session.highlights().makeHighlight(wordRange(plan, first, first + 5)))
            highlights.push_back(*made);
    }
    session.highlights().set(highlights);

    SectionPage page(&session);
    page.resize(1440, 900);
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    // Each run hands the canvas its layout again before painting, a cost the repaint figure below
    // leaves out.
    const double first = bench::bestSeconds([&] {
        page.reader()->canvas()->update(&session, session.layout(), session.laidOut() + 1000,
                                        readingLayoutStyle(), std::nullopt);
        page.render(&image);
    }, 5);
    const double repaint = bench::bestSeconds([&] { page.render(&image); }, 15);
    std::printf("section words %d, highlights %zu, viewport %dx%d\n", plan.sections[1].wordCount,
                session.highlights().ranges().size(), page.width(), page.height());
    std::printf("paint after install      %8.3f ms (goal < 8 ms)\n", first * 1000);
    std::printf("repaint while scrolling  %8.3f ms (goal < 8 ms)\n", repaint * 1000);

    PageSelection* selection = page.reader()->page();
    bench::Sequence random;
    constexpr int hits = 20000;
    std::vector<QPointF> points;
    // Points are drawn before the clock starts. x runs from -40 to 479, so some fall left of the
    // canvas's own origin.
    for (int i = 0; i < hits; ++i)
        points.emplace_back(random.below(520) - 40, random.below(900));
    // Not reset between the five runs, which all test the same points, so the report divides it by
    // 5.
    int found = 0;
    const double hitting = bench::bestSeconds([&] {
        for (const QPointF& p : points) {
            found += selection->token(p, true).has_value();
            selection->pointerMoved(p);
        }
    }, 5);
    std::printf("hit test and pointer move %7.4f ms each (goal < 0.1 ms; %d of %d on a word)\n",
                hitting / hits * 1000, found / 5, hits);

    SectionCanvas* canvas = page.reader()->canvas();
    double dragging = 0;
    int events = 0;
    int words = 0;
    for (int section = 0; section < 3; ++section) {
        session.goToSection(section);
        // The new section is brought to the canvas before the press, and outside the timed
        // stretch.
        page.reader()->refresh();
        const auto start = std::chrono::steady_clock::now();
        mouse(canvas, QEvent::MouseButtonPress, {60, 20}, Qt::LeftButton);
        // Each move holds the pointer 40 pixels below the canvas's lower edge. The loop stops at
        // the end of the scroll, or after 400 moves if that never comes. Only moves count as
        // events.
        for (int step = 0; step < 400 && !session.scroll().atEnd(); ++step, ++events)
            mouse(canvas, QEvent::MouseMove, {300, canvas->height() + 40.0}, Qt::LeftButton);
        mouse(canvas, QEvent::MouseButtonRelease, {300, canvas->height() - 10.0}, Qt::NoButton);
        dragging += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Both ends belong to the selection: first 10 and last 14 make 5 words. With no selection
        // nothing is added.
        if (selection->selection())
            words += selection->selection()->last - selection->selection()->first + 1;
        std::printf("  section %d: %d words of %d selected\n", section,
                    selection->selection() ? selection->selection()->last - selection->selection()->first + 1 : 0,
                    plan.sections[size_t(section)].wordCount);
    }
    // The floor of 1 keeps the division defined when every section was already at its end and no
    // move was sent.
    std::printf("selection drag, 3 sections: %d drag events, %.3f ms each, %.1f ms in all, %d words selected\n",
                events, dragging / std::max(events, 1) * 1000, dragging * 1000, words);
    return 0;
}
