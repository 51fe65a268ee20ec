// The hub's per-keystroke and per-switch costs on a library of 10,000 documents:
//   - the palette's rows rebuilt for each key typed (what the window pays on the main
//     thread), and how long the library search takes to answer off it;
//   - switching between 50 open tabs, and between places with history.
// Median and 99th percentile of each, in milliseconds; the goal for each is under 16 ms.
//   bench_hub [FOLDER]   a FOLDER holding a library built by an earlier run is used as it is

#include "BenchSupport.h"
#include "Library/LibraryStore.h"
#include "hub/AppServices.h"
#include "hub/EntryTab.h"
#include "hub/HubController.h"
#include "hub/HubPalette.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int libraryDocuments = 10000;
constexpr int wordsPerDocument = 200;
constexpr int openTabs = 50;
constexpr int switches = 2000;

const char* syllables[] = {"ka", "lo", "mi", "re", "tu", "sa", "ne", "po", "vi",
                           "da", "gor", "lin", "mar", "tes", "bru", "fal", "quen", "dor"};

QString word(bench::Sequence& sequence) {
    QString made;
    const int length = 2 + sequence.below(3);
    for (int i = 0; i < length; ++i)
        made += QLatin1String(syllables[sequence.below(18)]);
    return made;
}

// The app model's part, over a real store.
class BenchApp : public AppServices {
public:
    std::unique_ptr<LibraryStore> library;
    std::vector<LibrarySummary> items;
    std::vector<Project> projectList;

    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    const std::vector<Project>& projects() const override { return projectList; }
    LibraryStore& store() override { return *library; }
    void report(const QString& sentence) override {
        std::fprintf(stderr, "notice: %s\n", qPrintable(sentence));
    }
    std::optional<LibraryEntry> entry(const QUuid& id) override { return library->loadEntry(id); }
    void open(const LibraryEntry&, bool) override {}
    std::shared_ptr<HubSession> makeSession(const LibraryEntry& entry, int) override {
        return std::make_shared<EntryTab>(entry);
    }
    void openNext(const HubSession&) override {}
    void openSource(const SourceRef&) override {}
    std::optional<ProjectListing> listing(const HubPlace&) override { return std::nullopt; }
    void open(const QUuid&) override {}
    void openSummary(const LibrarySummary&) override {}
    void deleteChosen() override {}
    void endRenaming(bool) override {}
    void importFiles() override {}
    void importFolders() override {}
    void newProject() override {}
    void chooseFilesToAdd(const QUuid&) override {}
    void move(const QUuid&, const QUuid&) override {}
    void deleteProject(const Project&, const std::optional<QUuid>&) override {}
    void forget(const LibrarySummary&) override {}
    QString resumeShortcutLabel() const override { return QStringLiteral("Ctrl+Alt+L"); }
    bool closeCaptureCardInWindow() override { return false; }
};

void fill(LibraryStore& store) {
    bench::Sequence sequence;
    for (int d = 0; d < libraryDocuments; ++d) {
        Document made;
        made.id = QUuid::createUuid();
        made.title = word(sequence) + QLatin1Char(' ') + word(sequence);
        made.source.kind = Source::Kind::paste;
        made.createdAt = Date{double(d)};
        QString text;
        for (int w = 0; w < wordsPerDocument; ++w)
            text += word(sequence) + QLatin1Char(' ');
        made.blocks.push_back(Block{"b1", Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
        store.save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
    }
}

struct Figures {
    std::vector<double> runs;
    void add(double ms) { runs.push_back(ms); }
    double at(double share) {
        std::sort(runs.begin(), runs.end());
        return runs[std::min(runs.size() - 1, std::size_t(share * double(runs.size())))];
    }
    void print(const char* what) {
        std::printf("%-44s median %7.3f ms   p99 %7.3f ms   (%zu runs)\n", what, at(0.5), at(0.99),
                    runs.size());
    }
};

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();

    BenchApp app;
    app.library = LibraryStore::inDirectory(folder);
    if (app.library->summaries().size() < std::size_t(libraryDocuments)) {
        std::printf("building a library of %d documents in %s ...\n", libraryDocuments,
                    qPrintable(folder));
        fill(*app.library);
    }
    app.items = app.library->summaries();
    app.projectList = app.library->projects();
    std::printf("library: %zu documents\n", app.items.size());

    HubController hub(std::make_unique<QSettings>(scratch.filePath("settings.ini"),
                                                  QSettings::IniFormat));
    hub.setApp(&app);
    HubPalette palette(hub);

    // Typing words letter by letter, as a reader would.
    bench::Sequence sequence;
    Figures keystroke, answer;
    for (int typed = 0; typed < 60; ++typed) {
        const QString target = word(sequence);
        palette.setQuery(QString());
        for (int length = 1; length <= target.size(); ++length) {
            QElapsedTimer timer;
            timer.start();
            palette.setQuery(target.left(length));
            palette.items();
            keystroke.add(msSince(timer));
            if (!QTest::qWaitFor([&] { return !palette.searching(); }, 10000))
                std::fprintf(stderr, "a search did not answer in 10 s\n");
            palette.items(); // the answer's rows, as the window draws them
            answer.add(msSince(timer));
        }
    }
    keystroke.print("palette rows per keystroke (main thread)");
    answer.print("palette search answered per keystroke");

    // Switching among open tabs, then among places.
    for (int t = 0; t < openTabs; ++t)
        if (auto entry = app.library->loadEntry(app.items[std::size_t(t)].id))
            hub.open(*entry, 300, false, {});
    Figures tabs;
    for (int s = 0; s < switches; ++s) {
        QElapsedTimer timer;
        timer.start();
        hub.cycleTabs(s % 3 == 0 ? -1 : 1);
        hub.tick();
        tabs.add(msSince(timer));
    }
    tabs.print("switching tabs");

    Figures places;
    const Project project = app.library->createProject("Bench", 1, Date{1});
    app.projectList = app.library->projects();
    const std::vector<HubPlace> rounds{HubPlace::project(project.id), HubPlace::highlights(),
                                       HubPlace::settings(),
                                       HubPlace::tab(app.items.front().id)};
    for (int s = 0; s < switches; ++s) {
        QElapsedTimer timer;
        timer.start();
        if (s % 5 == 4)
            hub.walk(-1);
        else
            hub.model().go(rounds[std::size_t(s) % rounds.size()]);
        hub.model().companionWidth();
        hub.model().readingDesk(hub.model().notesShare());
        places.add(msSince(timer));
    }
    places.print("switching places (with widths)");
    return 0;
}
