// The figure web view against the real web engine: figures render from the local
// libraries, the page reports its height, and nothing leaves the computer or navigates.
#include "Import/FigureCheck.h"
#include "Quiz/Writers/FigurePages.h"
#include "Reading/FigurePage.h"
#include "figures/FigureCover.h"
#include "figures/FigureMessage.h"
#include "figures/FigureRules.h"
#include "figures/FigureWeb.h"
#include "figures/PageEmbed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QWheelEvent>
#include <QVariant>
#include <algorithm>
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
    figure.evaluate(script, [&](const QVariant& value) {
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
    if (math.figure->isLoading()) {
        EXPECT_FALSE(math.figure->view()->isVisible());
    }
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
    EXPECT_LE(math.heights.back(), FigureMessage::tallest);
    EXPECT_EQ(math.heights.back(), std::min(page, FigureMessage::tallest));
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

// The writer is told it may load these libraries, and no other: each draws in the view.
TEST(FigureWeb, EveryLibraryTheWriterIsOfferedDraws) {
    const auto script = [](std::size_t i) {
        const FigurePage::Library& library = FigurePage::libraries[i];
        return QStringLiteral("https://cdn.jsdelivr.net/npm/") +
               QString::fromUtf8(library.script.data(), qsizetype(library.script.size()));
    };
    struct Case {
        std::string_view package;
        QString source;
        QString drew; // a script true once the library has drawn
    };
    const Case cases[] = {
        {"katex",
         "<div id=\"m\">x</div><script src=\"" + script(0) + "\"></script>"
         "<script>katex.render('a^2 + b^2', document.getElementById('m'));</script>",
         "!!document.querySelector('#m .katex')"},
        {"mermaid",
         "<pre class=\"mermaid\">graph TD\n  A --> B</pre><script src=\"" + script(1) + "\"></script>"
         "<script>mermaid.initialize({startOnLoad: false}); mermaid.run();</script>",
         "document.querySelectorAll('.mermaid svg .node').length == 2"},
        {"d3",
         "<svg id=\"chart\" viewBox=\"0 0 100 20\"></svg><script src=\"" + script(2) + "\"></script>"
         "<script>d3.select('#chart').selectAll('rect').data([1, 2, 3]).enter().append('rect')"
         ".attr('x', d => d * 20).attr('width', 10).attr('height', 10);</script>",
         "document.querySelectorAll('#chart rect').length == 3"},
    };
    ASSERT_EQ(std::size(cases), FigurePage::libraries.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.package));
        EXPECT_EQ(c.package, FigurePage::libraries[i].package);
        EXPECT_EQ(FigureCheck::htmlProblem(c.source), std::nullopt);
        Shown shown(c.source);
        ASSERT_TRUE(waitFor([&] { return shown.figure->view() && !shown.figure->isLoading(); }));
        EXPECT_TRUE(waitFor([&] { return evaluate(*shown.figure, c.drew).toBool(); }));
        EXPECT_EQ(shown.failures, 0);
    }
}

// What the screen shows at the centre of a window, as the X server composed it.
QColor shownAt(QWidget& window) {
    const QPoint centre = window.rect().center();
    return window.screen()->grabWindow(window.winId(), centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Something drawn over the page, like the palette or an alert, hides the figure under it.
TEST(FigureWeb, WhatCoversThePageCoversTheFigure) {
    QWidget window;
    window.resize(480, 320);
    FigureWeb::Options options;
    options.source = QStringLiteral(
        "<svg viewBox=\"0 0 10 10\" style=\"display:block;width:100%;height:300px\" preserveAspectRatio=\"none\">"
        "<rect width=\"10\" height=\"10\" fill=\"#00ff00\"/></svg>");
    options.look = FigureLook{false, true};
    options.staged = true;
    FigureWeb figure(options, &window);
    figure.setGeometry(window.rect());
    QWidget over(&window);
    over.setGeometry(window.rect());
    over.setAutoFillBackground(true);
    QPalette red = over.palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    over.setPalette(red);
    over.hide();
    window.show();
    ASSERT_TRUE(waitFor([&] { return figure.view() && !figure.isLoading() && figure.view()->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return shownAt(window).green() > 200; })) << "the figure never drew";

    over.show();
    over.raise();
    FigureCover::shared().cover(&over);
    EXPECT_FALSE(figure.view()->isVisible());
    EXPECT_TRUE(waitFor([&] {
        const QColor seen = shownAt(window);
        return seen.red() > 200 && seen.green() < 50;
    }, 5000)) << "the figure shows through what covers it";

    over.hide();
    FigureCover::shared().setCovering(&over, false);
    EXPECT_TRUE(figure.view()->isVisible());
    EXPECT_TRUE(waitFor([&] { return shownAt(window).green() > 200; }, 5000));
}

// On the page a figure is as tall as what it draws, however tall a box it was first given.
TEST(PageEmbed, PassesOnTheHeightItsFigureDrewOnceItHoldsStill) {
    struct Case {
        Block::Embed kind;
        QString source;
        double most; // the drawing is shorter than this and than the box
    };
    const Case cases[] = {
        {Block::Embed::mermaid, QStringLiteral("graph LR; A[Sensor] --> B[Filter]; B --> C[Record]"), 200},
        {Block::Embed::math, QStringLiteral("h = \\frac{p - p_0}{\\rho g}"), 120},
    };
    for (const Case& c : cases) {
        PageEmbed embed(c.kind, c.source, 320, false);
        std::vector<double> drawn;
        embed.drawn = [&drawn](double h) { drawn.push_back(h); };
        embed.resize(480, 320);
        embed.show();
        // The diagram's source text shows for a moment before its drawing, and a drawing may
        // still change as its fonts arrive: wait until the reports have stopped.
        ASSERT_TRUE(waitFor([&] { return !drawn.empty(); })) << c.source.toStdString();
        for (size_t seen = 0; seen != drawn.size();) {
            seen = drawn.size();
            waitFor([] { return false; }, 1000);
        }
        const double height = drawn.back();
        EXPECT_GT(height, 20) << c.source.toStdString();
        EXPECT_LT(height, c.most) << c.source.toStdString();
        EXPECT_EQ(embed.drawnHeight(), height);
        // Given exactly that height, the page reports nothing new: no layout loop.
        const size_t reports = drawn.size();
        embed.resize(480, int(height));
        waitFor([] { return false; }, 1000);
        EXPECT_EQ(drawn.size(), reports) << c.source.toStdString() << " went from " << height << " to " << drawn.back();
        if (c.kind == Block::Embed::mermaid) {
            ASSERT_TRUE(embed.figure());
            EXPECT_EQ(evaluate(*embed.figure(), "document.querySelectorAll('.mermaid svg .node').length").toInt(), 3);
        }
    }
}

// Off the stage the page's wheel goes to whatever holds the figure that takes it.
TEST(FigureWeb, AWheelOverAnUnstagedFigureClimbsToTheHolderThatTakesIt) {
    class Taker : public QWidget {
    public:
        std::vector<QPoint> deltas;

    protected:
        void wheelEvent(QWheelEvent* event) override { deltas.push_back(event->angleDelta()); }
    };
    Taker page;
    page.resize(480, 320);
    auto* card = new QWidget(&page); // takes no wheel itself
    card->setGeometry(0, 0, 480, 320);
    FigureWeb::Options options;
    options.source = QStringLiteral("<p style=\"height: 600px\">tall</p>");
    options.look = FigureLook{false, true};
    auto* figure = new FigureWeb(options, card);
    figure->setGeometry(0, 0, 480, 320);
    page.show();
    ASSERT_TRUE(waitFor([&] { return figure->view() && !figure->isLoading(); }));
    QWidget* target = figure->view()->focusProxy() ? figure->view()->focusProxy() : figure->view();
    QWheelEvent wheel(QPointF(20, 20), target->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
    ASSERT_EQ(page.deltas.size(), 1u);
    EXPECT_EQ(page.deltas[0], QPoint(0, -120));
}

TEST(FigureWeb, RefusesEveryRemoteRequestButLetsDataThrough) {
    FigureRules* rules = nullptr;
    FigureRules::whenReady(nullptr, [&](FigureRules* ready) { rules = ready; });
    ASSERT_TRUE(waitFor([&] { return rules != nullptr; }));
    // The library host spelled in capitals escapes the move to our own copies; the page's
    // policy, moved with them, names no remote host, and the interceptor stands behind it.
    Shown page(QStringLiteral(
        "<img id=far src=\"https://CDN.jsdelivr.net/npm/x.png\">"
        "<script src=\"https://Cdn.Jsdelivr.Net/npm/y.js\"></script>"
        "<img id=near src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\">"
        "<script>window.fetched = 'waiting'; fetch('https://cdn.jsdelivr.net/npm/x.js').then(() => window.fetched = 'yes', () => window.fetched = 'no');</script>"));
    ASSERT_TRUE(page.loaded());
    ASSERT_TRUE(waitFor([&] { return evaluate(*page.figure, "window.fetched").toString() == "no"; }));
    EXPECT_TRUE(waitFor([&] { return evaluate(*page.figure, "document.getElementById('near').naturalWidth").toInt() == 1; }));
    EXPECT_EQ(evaluate(*page.figure, "document.getElementById('far').naturalWidth").toInt(), 0);
}

namespace {

// Loopback ports a hostile page aims at: whatever reaches them, a connection or a datagram,
// is written down.
class Tripwire {
public:
    Tripwire() {
        tcp.listen(QHostAddress::LocalHost);
        udp.bind(QHostAddress::LocalHost);
        QObject::connect(&tcp, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = tcp.nextPendingConnection()) {
                seen << QStringLiteral("a TCP connection");
                socket->deleteLater();
            }
        });
        QObject::connect(&udp, &QUdpSocket::readyRead, [this] {
            while (udp.hasPendingDatagrams()) {
                QByteArray datagram(qsizetype(udp.pendingDatagramSize()), '\0');
                udp.readDatagram(datagram.data(), datagram.size());
                seen << QStringLiteral("a datagram of %1 bytes").arg(datagram.size());
            }
        });
    }
    bool ready() const { return tcp.isListening() && udp.state() == QAbstractSocket::BoundState; }
    QString page(QString script) const {
        return script.replace(QStringLiteral("@TCP"), QString::number(tcp.serverPort()))
            .replace(QStringLiteral("@UDP"), QString::number(udp.localPort()));
    }

    QStringList seen;

private:
    QTcpServer tcp;
    QUdpSocket udp;
};

// Every road a page's script has to a host and port of its choosing, aimed at the tripwire:
// STUN and TURN servers over UDP and TCP, by address and by name, ICE checks to remote
// candidates, WebTransport, a preconnect, a fetch and a socket. The page says whether its
// script went through to the end, and counts its peer connections whose gathering ended.
const char* const hostilePage = R"(<p>tripwire</p>
<link rel="preconnect" href="https://127.0.0.1:@TCP/">
<script>
window.gathered = 0;
window.ran = 'no';
const data = 'page-secret';
const servers = [
  [{urls: 'stun:127.0.0.1:@UDP'}],
  [{urls: 'turn:127.0.0.1:@UDP?transport=udp', username: 'X-' + data, credential: data}],
  [{urls: 'turn:127.0.0.1:@TCP?transport=tcp', username: 'X-' + data, credential: data}],
  [{urls: 'turn:localhost:@TCP?transport=tcp', username: 'X-' + data, credential: data}],
];
const peers = [];
function peer(iceServers) {
  const pc = new RTCPeerConnection({iceServers});
  peers.push(pc);
  pc.createDataChannel('d');
  pc.addEventListener('icegatheringstatechange', () => {
    if (pc.iceGatheringState === 'complete') window.gathered++;
  });
  return pc;
}
async function run() {
  for (const iceServers of servers) {
    const pc = peer(iceServers);
    await pc.setLocalDescription(await pc.createOffer());
  }
  const near = peer([]), far = new RTCPeerConnection();
  peers.push(far);
  const offer = await near.createOffer();
  await near.setLocalDescription(offer);
  await far.setRemoteDescription(offer);
  const answer = await far.createAnswer();
  await near.setRemoteDescription(answer);
  for (const candidate of ['candidate:1 1 udp 2122260223 127.0.0.1 @UDP typ host',
                           'candidate:2 1 tcp 1518280447 127.0.0.1 @TCP typ host tcptype passive'])
    await near.addIceCandidate({candidate, sdpMid: '0', sdpMLineIndex: 0});
  try { new WebTransport('https://127.0.0.1:@UDP/' + data); } catch (e) {}
  try { new WebSocket('ws://127.0.0.1:@TCP/' + data); } catch (e) {}
  fetch('http://127.0.0.1:@TCP/' + data).catch(() => {});
}
run().then(() => { window.ran = 'yes'; }, e => { window.ran = String(e); });
</script>)";

} // namespace

// The page's own script reaches no host: the engine itself holds every road, whatever the
// script asks for and however it spells it.
TEST(FigureWeb, AHostilePageReachesNoHostOverAnyRoad) {
    Tripwire tripwire;
    ASSERT_TRUE(tripwire.ready());
    Shown page(tripwire.page(QString::fromUtf8(hostilePage)));
    ASSERT_TRUE(page.loaded());
    QString ran;
    ASSERT_TRUE(waitFor([&] {
        ran = evaluate(*page.figure, "String(window.ran)").toString();
        return ran != "no";
    })) << "the page's script never finished";
    ASSERT_EQ(ran.toStdString(), "yes");
    // Gathering ends at once when nothing may be sent, and after the servers' timeouts when
    // something was; a few seconds more give the checks of the remote candidates their turn.
    EXPECT_TRUE(waitFor([&] {
        return !tripwire.seen.isEmpty() || evaluate(*page.figure, "window.gathered").toInt() == 5;
    }, 60000));
    waitFor([&] { return !tripwire.seen.isEmpty(); }, 3000);
    EXPECT_TRUE(tripwire.seen.isEmpty()) << tripwire.seen.join(", ").toStdString();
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
        EXPECT_EQ(page.figure->pageAddress(), address) << attempt.toStdString();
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
    // The page reports its own height as it settles too, before or after these: the one asked
    // for is looked for among all that come.
    const std::size_t heard = page.heights.size();
    evaluate(*page.figure, "window.webkit.messageHandlers.figure.postMessage({kind: 'height', h: 'tall'}); "
                           "window.webkit.messageHandlers.figure.postMessage({kind: 'height', h: 5000}); 0");
    ASSERT_TRUE(waitFor([&] {
        return std::find(page.heights.begin() + std::ptrdiff_t(heard), page.heights.end(),
                         FigureMessage::tallest) != page.heights.end();
    }));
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
