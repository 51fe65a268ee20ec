// The figure web view against the real web engine: figures render from the local
// libraries, the page reports its height, and nothing leaves the computer or navigates.
#include "Quiz/Writers/FigurePages.h"
#include "figures/FigureRules.h"
#include "figures/FigureWeb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The value of a script in the figure's page.
QVariant evaluate(FigureWeb& figure, const QString& script) {
    QVariant result;
    bool done = false;
    figure.view()->page()->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, 10000);
    return result;
}

struct Shown {
    std::vector<double> heights;
    std::vector<QStringList> cites;
    int failures = 0;
    std::unique_ptr<FigureWeb> figure;

    explicit Shown(const QString& source, QSet<QString> sentences = {}) {
        FigureWeb::Options options;
        options.source = source;
        options.look = FigureLook{false, true};
        options.staged = true;
        options.sentences = std::move(sentences);
        options.height = [this](double h) { heights.push_back(h); };
        options.cite = [this](const QStringList& ids) { cites.push_back(ids); };
        options.failed = [this] { ++failures; };
        figure = std::make_unique<FigureWeb>(options);
        figure->resize(480, 320);
        figure->show();
    }
    bool loaded() {
        return waitFor([this] { return figure->view() && !figure->isLoading() && !heights.empty(); });
    }
    // LUMERA_FIGURE_SHOTS=folder keeps what the figure drew, to look at it by eye.
    void keep(const QString& name) {
        const QString folder = qEnvironmentVariable("LUMERA_FIGURE_SHOTS");
        if (folder.isEmpty()) return;
        waitFor([] { return false; }, 500);
        figure->grab().save(folder + '/' + name + QStringLiteral(".png"));
    }
};

} // namespace

TEST(FigureWeb, DrawsMathWithTheLocalKatexAndReportsItsHeight) {
    Shown math(EmbedPage::source(Block::Embed::math, "x^2 + y^2 = z^2", false));
    ASSERT_TRUE(waitFor([&] { return math.figure->view() != nullptr; }));
    // Until its page has loaded the view stays hidden: it would show as a white box.
    if (math.figure->isLoading()) EXPECT_FALSE(math.figure->view()->isVisible());
    ASSERT_TRUE(math.loaded());
    EXPECT_TRUE(math.figure->view()->isVisible());
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*math.figure, "!!document.querySelector('.katex-display .katex-html')").toBool();
    }));
    EXPECT_FALSE(evaluate(*math.figure, "!!document.querySelector('.source')").toBool());
    math.keep("web-math");
    // The reported height is the document's, rounded up and never above the cap.
    const double page = evaluate(*math.figure, "Math.ceil(document.documentElement.getBoundingClientRect().height)").toDouble();
    EXPECT_GT(math.heights.back(), 0);
    EXPECT_LE(math.heights.back(), FigureWeb::tallest);
    EXPECT_EQ(math.heights.back(), std::min(page, FigureWeb::tallest));
    EXPECT_EQ(math.failures, 0);
    // KaTeX's own fonts came from our scheme.
    EXPECT_TRUE(waitFor([&] {
        return evaluate(*math.figure, "document.fonts.check('16px KaTeX_Main')").toBool();
    }));
}

TEST(FigureWeb, DrawsAMermaidDiagramFromTheLocalLibrary) {
    Shown diagram(EmbedPage::source(Block::Embed::mermaid, "graph TD\n  Read --> Ask\n  Ask --> Read", false));
    ASSERT_TRUE(diagram.loaded());
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*diagram.figure, "document.querySelectorAll('.mermaid svg .node').length").toInt() == 2;
    })) << evaluate(*diagram.figure, "document.body.innerHTML.slice(0, 400)").toString().toStdString();
    EXPECT_EQ(diagram.failures, 0);
    diagram.keep("web-diagram");
}

TEST(FigureWeb, RefusesEveryRemoteRequestButLetsDataThrough) {
    FigureRules* rules = nullptr;
    FigureRules::whenReady(nullptr, [&](FigureRules* ready) { rules = ready; });
    ASSERT_TRUE(waitFor([&] { return rules != nullptr; }));
    const int before = rules->refused();
    Shown page(QStringLiteral(
        "<img id=far src=\"https://unpkg.com/x.png\">"
        "<script src=\"https://unpkg.com/y.js\"></script>"
        "<img id=near src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\">"
        "<script>window.fetched = 'waiting'; fetch('https://cdn.jsdelivr.net/npm/x.js').then(() => window.fetched = 'yes', () => window.fetched = 'no');</script>"));
    ASSERT_TRUE(page.loaded());
    ASSERT_TRUE(waitFor([&] { return evaluate(*page.figure, "window.fetched").toString() == "no"; }));
    EXPECT_TRUE(waitFor([&] { return evaluate(*page.figure, "document.getElementById('near').naturalWidth").toInt() == 1; }));
    EXPECT_EQ(evaluate(*page.figure, "document.getElementById('far').naturalWidth").toInt(), 0);
    // The page's policy lets these hosts through; the interceptor is what refuses them.
    EXPECT_GE(rules->refused() - before, 2);
}

TEST(FigureWeb, NeverNavigatesAwayNorOpensAWindow) {
    Shown page(QStringLiteral(
        "<a id=link href=\"https://example.com/\">away</a>"
        "<form id=form action=\"https://example.com/post\" method=post><input name=q value=1></form>"));
    ASSERT_TRUE(page.loaded());
    const QString address = page.figure->address();
    EXPECT_FALSE(evaluate(*page.figure, "window.open('https://example.com/') !== null").toBool());
    for (const QString& attempt : {QStringLiteral("document.getElementById('link').click()"),
                                   QStringLiteral("document.getElementById('form').submit()"),
                                   QStringLiteral("location.href = 'https://example.com/'"),
                                   QStringLiteral("location.reload()"),
                                   QStringLiteral("location.href = '") + address + "'"}) {
        evaluate(*page.figure, attempt + "; 0");
        waitFor([] { return false; }, 300);
        EXPECT_EQ(page.figure->view()->page()->url().toString(), address) << attempt.toStdString();
        EXPECT_TRUE(evaluate(*page.figure, "!!document.getElementById('link')").toBool()) << attempt.toStdString();
    }
}

TEST(FigureWeb, CiteMessagesArriveCheckedFromThePage) {
    Shown page(QStringLiteral("<svg viewBox=\"0 0 100 40\"><rect id=part data-cite=\"S1 s9 S2\" width=100 height=40></rect></svg>"),
               {"s1", "s2"});
    ASSERT_TRUE(page.loaded());
    evaluate(*page.figure, "window.webkit.messageHandlers.figure.postMessage({kind: 'cite', ids: ['S2', 'x', 's1']}); 0");
    ASSERT_TRUE(waitFor([&] { return !page.cites.empty(); }));
    EXPECT_EQ(page.cites.back(), QStringList({"s2", "s1"}));
    evaluate(*page.figure, "window.webkit.messageHandlers.figure.postMessage({kind: 'height', h: 'tall'}); "
                           "window.webkit.messageHandlers.figure.postMessage({kind: 'height', h: 5000}); 0");
    ASSERT_TRUE(waitFor([&] { return page.heights.back() == FigureWeb::tallest; }));
    // Taking the figure down clears what it marked.
    const size_t before = page.cites.size();
    page.figure.reset();
    ASSERT_EQ(page.cites.size(), before + 1);
    EXPECT_TRUE(page.cites.back().isEmpty());
}

TEST(FigureRules, OneSetUpServesEveryWaiterAFailureFailsThemAllAndATakenOverLoadSaysNothing) {
    FigureRules::reset(QStringLiteral("/nonexistent/figure-assets"));
    const int before = FigureRules::setups();
    Shown first(QStringLiteral("<p>one</p>")), second(QStringLiteral("<p>two</p>"));
    ASSERT_TRUE(waitFor([&] { return first.failures == 1 && second.failures == 1; }));
    EXPECT_EQ(FigureRules::setups(), before + 1);
    EXPECT_FALSE(first.figure->view());

    // The next load sets up again; a load replaced while it waits reports nothing.
    FigureRules::reset();
    Shown replaced(QStringLiteral("<p>old</p>"));
    auto options = replaced.figure->options();
    options.source = QStringLiteral("<p id=new>new</p>");
    replaced.figure->setOptions(options);
    ASSERT_TRUE(replaced.loaded());
    EXPECT_EQ(FigureRules::setups(), before + 2);
    EXPECT_EQ(replaced.failures, 0);
    EXPECT_TRUE(evaluate(*replaced.figure, "!!document.getElementById('new')").toBool());
}
