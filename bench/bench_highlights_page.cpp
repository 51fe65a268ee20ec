// The highlights page with 5,000 highlights, as the window pays for it on the main thread:
//   - the page made and its first screen drawn (each time the reader goes to the page);
//   - the list coming back from the library changed, and the screen drawn again;
//   - every row measured, as the end of the list is reached;
//   - scrolling a screen at a time, each step drawn.
// Best of several rounds, in milliseconds.

#include "BenchSupport.h"
#include "detail/DocumentDetailHost.h"
#include "detail/HighlightsPage.h"
#include "detail/HighlightsPageModel.h"

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int highlightCount = 5000;

class BenchHost : public DocumentDetailHost {
public:
    std::vector<Highlight> kept;
    std::vector<Project> none;
    std::optional<LibrarySummary> listed(const QUuid&) const override { return std::nullopt; }
    const std::vector<Project>& projects() const override { return none; }
    const std::vector<Highlight>& highlights() const override { return kept; }
    bool showsHeadDetails() const override { return false; }
    void toggleHeadDetails() override {}
    std::optional<double> pageMeasure() const override { return 600; }
    void openHighlight(const Highlight&) override {}
    void forgetHighlight(const QUuid&) override {}
    void onDetailChange(QObject*, std::function<void()>) override {}
};

std::vector<Highlight> highlights(int count, const QString& salt) {
    bench::Sequence random;
    const QStringList words = {"river", "gauge", "reading", "pressure", "depth", "spring", "silt",
                               "record", "monthly", "means", "sensor", "water", "north", "bank"};
    const auto phrase = [&](int length) {
        QStringList picked;
        for (int i = 0; i < length; ++i) picked << words[random.below(int(words.size()))];
        return picked.join(' ');
    };
    std::vector<Highlight> made;
    made.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Highlight highlight;
        highlight.id = QUuid::createUuid();
        highlight.kind = i % 3 ? Highlight::Kind::selection : Highlight::Kind::sentence;
        highlight.text = phrase(4 + random.below(30)) + salt;
        if (i % 2) highlight.sentence = phrase(20 + random.below(20));
        if (i % 5 == 0) highlight.why = phrase(6 + random.below(10));
        if (i % 7 == 0) highlight.sourceURL = QUrl("https://www.example.org/page");
        highlight.documentID = QUuid::createUuid();
        highlight.documentTitle = phrase(3);
        highlight.documentInLibrary = i % 50 != 0;
        highlight.highlightedAt = Date::fromUnixSeconds(1'700'000'000 - i * 3600.0);
        made.push_back(std::move(highlight));
    }
    return made;
}

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    BenchHost host;
    host.kept = highlights(highlightCount, {});

    // Made, shown and drawn: the first screen, before the rest is measured.
    const double open = bench::bestSeconds([&] {
        HighlightsPage page(host);
        page.resize(1000, 800);
        page.show();
        QCoreApplication::processEvents();
        page.grab();
    });

    HighlightsPage page(host);
    page.resize(1000, 800);
    page.show();
    settle();
    page.grab();
    const auto first = host.kept;
    const auto again = highlights(highlightCount, QStringLiteral(" again"));
    int flip = 0;
    const double reload = bench::bestSeconds([&] {
        page.model().setHighlights(flip++ % 2 ? first : again);
        QCoreApplication::processEvents();
        page.grab();
    }, 5);

    // Every row measured in one pass, as the list would be to reach its end at once.
    page.list()->setLayoutMode(QListView::SinglePass);
    const double all = bench::bestSeconds([&] {
        page.model().setHighlights(flip++ % 2 ? first : again);
        page.list()->doItemsLayout();
        page.list()->scrollToBottom();
        page.grab();
    }, 3);
    page.list()->setLayoutMode(QListView::Batched);

    page.list()->scrollToTop();
    settle();
    QScrollBar* bar = page.list()->verticalScrollBar();
    constexpr int steps = 60;
    double worst = 0, total = 0;
    for (int i = 0; i < steps; ++i) {
        const auto start = std::chrono::steady_clock::now();
        bar->setValue(bar->value() + page.list()->viewport()->height());
        QCoreApplication::processEvents();
        page.list()->viewport()->grab();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took);
        total += took;
    }

    std::printf("highlights page, %d highlights (best of rounds, ms):\n", highlightCount);
    std::printf("  made and first screen drawn   %8.2f   (goal under 30)\n", open * 1000);
    std::printf("  list changed, screen redrawn  %8.2f\n", reload * 1000);
    std::printf("  every row measured, one pass  %8.2f\n", all * 1000);
    std::printf("  scroll a screen, drawn        %8.2f mean, %.2f worst of %d\n", total / steps * 1000,
                worst * 1000, steps);
    return 0;
}
