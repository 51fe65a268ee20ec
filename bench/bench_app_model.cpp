// Starting the app model on a library of 10,000 documents: from start() to the library list
// loaded, and the resident memory afterwards. Then the app model's half of a capture: a
// grabbed 5,000-word selection (HTML and text) from its hand-over to the stored, listed
// document; bench/desktop times the grab itself from the shortcut.

#include "BenchLibrary.h"
#include "capture/Captured.h"
#include "shell/AppModel.h"
#include "library/LibraryModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace lumera;

namespace {

constexpr int documents = 10000;

// Nothing to show: the model's view of the hub is all that starting needs.
class NoHub : public HubNavigation {
public:
    std::vector<ReaderTab*> tabs() const override { return {}; }
    ReaderTab* open(LibraryEntry, int, bool, ReaderTab::Save) override { return nullptr; }
    HubPlace place() const override { return HubPlace::highlights(); }
    void go(const HubPlace&) override {}
    std::optional<QUuid> currentProject() const override { return std::nullopt; }
    std::optional<QUuid> lastProject() const override { return last; }
    void setLastProject(const std::optional<QUuid>& project) override { last = project; }
    QSet<QUuid> openProjects() const override { return {}; }
    void setOpenProjects(const QSet<QUuid>&) override {}
    QSet<QUuid> foldedFolders() const override { return {}; }
    void setFoldedFolders(const QSet<QUuid>&) override {}
    void setShowsSidebar(bool) override {}
    std::optional<HubRenaming> renaming() const override { return std::nullopt; }
    QString renameDraft() const override { return {}; }
    void endRename() override {}
    void startRenaming(const HubRenaming&, const QString&) override {}
    void setRenamesOnPage(bool) override {}
    void showLibrary() override {}
    void showSettings() override {}
    void showSetup() override {}

    std::optional<QUuid> last;
};

// A selection as a browser hands it over: paragraphs of 100 words, 5,000 in all; `round`
// makes each capture's text its own, so none is a twin of one already stored.
Captured selection(int round) {
    static const QStringList stock =
        QStringLiteral("reading margin claude library section passage highlight folder project "
                       "quiet page guide speed voice answer note")
            .split(u' ');
    QString html, text;
    bench::Sequence words;
    for (int paragraph = 0; paragraph < 50; ++paragraph) {
        QStringList line{QStringLiteral("Round %1 part %2").arg(round).arg(paragraph)};
        for (int word = 4; word < 100; ++word)
            line << stock[words.below(int(stock.size()))];
        html += QStringLiteral("<p>") + line.join(u' ') + QStringLiteral("</p>\n");
        text += line.join(u' ') + QStringLiteral("\n\n");
    }
    Captured captured;
    captured.html = html;
    captured.text = text;
    captured.app = QStringLiteral("Browser");
    return captured;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The captures below are stored: they go into a copy, so the shared library stays as it
    // was made, and a later run's captures are not refused as twins of this one's.
    QTemporaryDir scratch;
    if (!bench::copiedLibrary(bench::library(documents), scratch.path())) return 1;
    const QString path = scratch.filePath(QStringLiteral("library.sqlite"));
    NoHub hub;
    AppModel::Parts parts;
    parts.store = std::make_unique<LibraryStore>(path);
    parts.hub = &hub;
    AppModel model(std::move(parts));

    QElapsedTimer timer;
    timer.start();
    bool loaded = false;
    double listed = 0;
    QObject::connect(&model.library(), &LibraryModel::itemsChanged, [&] {
        if (loaded) return;
        loaded = true;
        listed = double(timer.nsecsElapsed()) / 1e6;
    });
    [](AppModel& model) -> QCoro::Task<> { co_await model.start(); }(model);
    while (!loaded)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    std::printf("app model start to library list loaded (%zu documents): %.1f ms\n",
                model.library().items().size(), listed);
    std::printf("resident memory after: %.1f MB\n", double(bench::residentKilobytes()) / 1024.0);

    constexpr int rounds = 5;
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const std::size_t before = model.library().items().size();
        timer.restart();
        bool stored = false;
        [](AppModel& model, Captured captured, bool& stored) -> QCoro::Task<> {
            co_await model.capture().readCaptured(std::move(captured), Source::Kind::selection);
            stored = true;
        }(model, selection(round), stored);
        while (!stored)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        if (model.library().items().size() != before + 1) {
            std::printf("capture round %d stored nothing\n", round);
            return 1;
        }
    }
    std::printf("captured 5,000-word selection to stored document: %.1f ms (best of %d)\n", best,
                rounds);
    return 0;
}
