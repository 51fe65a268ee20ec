#include "detail_shots.h"

#include "detail/SourcePane.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "imports/OpeningModel.h"
#include "reader/ReaderSession.h"
#include "shell/AppModel.h"
#include "library/LibraryModel.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <iostream>

namespace lumera {

namespace {

void settle(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

template <class T> T await(QCoro::Task<T> task) {
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    [](QCoro::Task<T> task, bool& done, auto& value) -> QCoro::Task<> {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            value = true;
        } else {
            value = co_await std::move(task);
        }
        done = true;
    }(std::move(task), done, value);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}

// Whether the source pane on screen has every block's reading in; a loaded
// machine may take longer than any fixed wait, and a grab before then shows empty blocks.
bool sourcePaneLoaded() {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (const SourcePane* pane : top->findChildren<SourcePane*>()) {
            if (!pane->isVisible() || pane->blocks().empty()) continue;
            return pane->blocksLoaded();
        }
    return false;
}

void settleUntil(const std::function<bool()>& ready, int most) {
    QElapsedTimer waited;
    waited.start();
    while (!ready() && waited.elapsed() < most) settle(50);
}

bool saveScreen(const QString& folder, const QString& name) {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!screen.save(path)) {
        std::cerr << "could not save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    holdForReader(name);
    return true;
}

Block block(const QString& id, Block::Kind kind, const QString& text) {
    return Block{id, kind, {Run{text}}, {}, {}, {}};
}

// The gauge's filter as it stood when the page was written, and as it stands now: one of
// the cited lines was edited since.
QString filterSource(bool edited) {
    QStringList lines = {
        "\"\"\"Smooths the river gauge's raw pressure readings.\"\"\"",
        "",
        "from statistics import median",
        "",
        "WINDOW = 5",
        "SILT_LIMIT = 0.4",
        "",
        "",
        "def smooth(readings):",
        "    \"\"\"The median of each window of readings, so one spike never moves the "
        "record.\"\"\"",
        "    out = []",
        "    for i in range(len(readings)):",
        "        window = readings[max(0, i - WINDOW + 1):i + 1]",
        "        out.append(median(window))",
        "    return out",
        "",
        "",
        "def after_storm(readings, silt):",
        "    # Silt settles on the sensor after a storm and adds to the pressure it feels.",
        edited ? "    if silt > SILT_LIMIT * 1.5:" : "    if silt > SILT_LIMIT:",
        "        return [r - silt for r in readings]",
        "    return readings",
        "",
        "",
        "def depth(pressure, surface=101.3):",
        "    return (pressure - surface) / 9.81",
    };
    return lines.join(u'\n') + u'\n';
}

struct DetailSample {
    QTemporaryDir scratch;
    QString folder;
    QUuid page;
};

DetailSample* sample(AppModel& model) {
    static std::unique_ptr<DetailSample> made;
    if (made) return made.get();
    made = std::make_unique<DetailSample>();
    made->folder = made->scratch.filePath("gauge");
    QDir().mkpath(made->folder);

    Document notes;
    notes.id = QUuid::createUuid();
    notes.title = QStringLiteral("Field notes on the river gauge");
    notes.source.kind = Source::Kind::paste;
    notes.blocks = {
        block("b1", Block::Kind::heading(2), "After the March storm"),
        block("b2", Block::Kind::paragraph(),
              "The gauge read high for three days after the storm. We found a film of silt on the "
              "sensor; once it was rinsed, the readings fell back by about forty centimetres."),
        block("b3", Block::Kind::paragraph(),
              "The south gauge, set higher on the bank, showed no such drift.")};
    await(model.library().add(notes));

    const QStringList old = filterSource(false).split(u'\n');
    SourceRef file = SourceRef::inFile(QStringLiteral("gauge/filter.py"), 19, 21,
                                       QStringLiteral("if silt > SILT_LIMIT:"),
                                       SourceRef::Check::passed(SourceRef::QuoteKind::code),
                                       CitedFile{{}, {old[18], old[19], old[20]}, 1, std::nullopt});
    file.path = QStringLiteral("filter.py");
    const SourceRef comment =
        SourceRef::inFile(QStringLiteral("filter.py"), 19, 19,
                          QStringLiteral("Silt settles on the sensor after a storm"),
                          SourceRef::Check::passed(SourceRef::QuoteKind::comment));
    const SourceRef passage =
        SourceRef::inPassage({QStringLiteral("Field notes on the river gauge"), notes.id,
                              notes.title, QStringLiteral("b2")},
                             QStringLiteral("We found a film of silt on the sensor"),
                             SourceRef::Check::passed(SourceRef::QuoteKind::doc));

    const QString said[] = {
        QStringLiteral("Readings are corrected for silt only once it passes a fixed limit."),
        QStringLiteral(
            "The high readings after storms came from silt on the sensor, not from the river."),
        QStringLiteral("So a cleaning after each storm would keep the record honest.")};
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Why the gauge reads high after storms");
    page.source.kind = Source::Kind::research;
    page.blocks = {block("b1", Block::Kind::heading(1), page.title),
                   block("b2", Block::Kind::paragraph(), said[0]),
                   block("b3", Block::Kind::paragraph(), said[1]),
                   block("b4", Block::Kind::paragraph(), said[2])};
    const auto on = [&](const char* id, int which) {
        return Claim::Anchor::text(id, 0, said[which].size());
    };
    page.claims = std::vector<Claim>{Claim{"c1", on("b2", 0), false, {file, comment}},
                                     Claim{"c2", on("b3", 1), false, {passage}},
                                     Claim{"c3", on("b4", 2), true, {}}};
    GeneratedPage generated;
    generated.question = QStringLiteral("Why does the gauge read high after storms?");
    generated.folder = QStringLiteral("gauge");
    generated.path = made->folder;
    generated.provider = QStringLiteral("Claude Code");
    generated.model = QStringLiteral("claude-sonnet-4-5");
    page.generated = generated;
    made->page = await(model.library().add(page)).entry.document.id;

    QFile out(QDir(made->folder).filePath("filter.py"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(filterSource(true).toUtf8());
    return made.get();
}

} // namespace

bool detailShots(const QString& out, const QString& theme, AppModel& model, HubController& hub,
                 QWidget*) {
    DetailSample* made = sample(model);
    std::optional<LibraryEntry> entry = await(model.library().entry(made->page));
    if (!entry) return false;
    await(model.opening().open(*entry, true));
    auto tab = hub.model().tab(made->page);
    if (!tab) return false;
    ReaderSession& session = tab->session();
    settle(900);
    // What the freshness check finds: the edited line of the filter.
    if (!session.sourcePane().freshness())
        session.sourcePane().setFreshness(PageFreshness(
            true, std::nullopt,
            {{"c1", {PageFreshness::State::changed({20}), PageFreshness::State::current()}},
             {"c2", {PageFreshness::State::current()}}}));
    bool saved = true;
    for (const auto& [claim, name] :
         {std::pair{"c1", "source-file-"}, std::pair{"c2", "source-passage-"}}) {
        if (const auto shown =
                session.citations() ? session.citations()->claim(claim) : std::nullopt)
            session.sourcePane().showClaim(*shown);
        settle(300);
        settleUntil(sourcePaneLoaded, 15000);
        settle(400);
        saved &= saveScreen(out, name + theme);
    }
    session.sourcePane().closeSourcePane();
    settle(300);
    hub.closeTab();
    settle(300);
    return saved;
}

} // namespace lumera
