// Starts the hub window on a sample library made from the project's fixtures and saves
// pictures of its main places, light and dark, into a folder:
//   hub_shots DIR
// Run it under an X server of 1440 by 900 (scripts/shots does): the pictures are taken
// from the screen, so alerts and other windows show as the reader sees them.

#include "Import/Importer.h"
#include "Library/LibraryStore.h"
#include "hub/AppServices.h"
#include "hub/EntryTab.h"
#include "hub/HubController.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <iostream>

using namespace lumera;

namespace {

const QString fixtures = QStringLiteral(LUMERA_FIXTURES_DIR);

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

Date daysAgo(double days) {
    return Date::fromUnixSeconds(double(QDateTime::currentSecsSinceEpoch()) - days * 86400);
}

// The app model as far as these pictures need it, over a real store.
class SampleApp : public AppServices {
public:
    LibraryStore& library;
    HubController& hub;
    std::vector<LibrarySummary> items;
    std::vector<Project> projectList;

    SampleApp(LibraryStore& library, HubController& hub) : library(library), hub(hub) { reload(); }

    void reload() {
        items = library.summaries();
        projectList = library.projects();
    }

    const std::vector<LibrarySummary>& libraryItems() const override { return items; }
    const std::vector<Project>& projects() const override { return projectList; }
    LibraryStore& store() override { return library; }
    void report(const QString& sentence) override { std::cerr << sentence.toStdString() << "\n"; }
    std::optional<LibraryEntry> entry(const QUuid& document) override {
        return library.loadEntry(document);
    }
    void open(const LibraryEntry& entry, bool activate) override {
        hub.open(entry, 300, activate, [this](const LibraryEntry& saved) { library.save(saved); });
    }
    std::shared_ptr<HubSession> makeSession(const LibraryEntry& entry, int) override {
        return std::make_shared<EntryTab>(entry);
    }
    void openNext(const HubSession&) override {}
    void openSource(const SourceRef&) override {}
    std::optional<ProjectListing> listing(const HubPlace&) override { return std::nullopt; }
    void open(const QUuid&) override {}
    void openSummary(const LibrarySummary& row) override {
        if (auto found = entry(row.id)) open(*found, true);
    }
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

struct Sample {
    std::vector<QUuid> documents;
    QUuid reading;
};

// Documents from the fixtures, some read part-way, filed in two projects.
Sample fillLibrary(LibraryStore& store) {
    Sample sample;
    const Project reading = store.createProject(Project::first, 0, daysAgo(20));
    const Project field = store.createProject(QStringLiteral("Field notes"), 2, daysAgo(12));
    sample.reading = reading.id;
    const QStringList files = {
        fixtures + "/import/notes.md",
        fixtures + "/import/office/field-guide.docx",
        fixtures + "/import/office/notes.docx",
    };
    int index = 0;
    for (const QString& path : files) {
        Document document = Importer::loadDocument(path, systemClock()).result();
        LibraryEntry entry{document, 0, std::nullopt, std::nullopt};
        store.save(entry, index % 2 == 0 ? reading.id : field.id);
        sample.documents.push_back(document.id);
        ++index;
    }
    for (const char* name : {"/reading/four-public-texts.json", "/reading/small-document.json"}) {
        QFile file(fixtures + name);
        file.open(QIODevice::ReadOnly);
        Document document = Document::fromJson(file.readAll().toStdString());
        store.save(LibraryEntry{document, 0, std::nullopt, std::nullopt}, reading.id);
        sample.documents.push_back(document.id);
    }
    // Reading part-way through two of them.
    for (size_t i : {size_t(0), size_t(3)})
        if (auto entry = store.loadEntry(sample.documents[i])) {
            store.noteOpened(entry->document.id, daysAgo(double(i) + 1));
            entry->position = 40;
            store.save(*entry);
        }
    return sample;
}

// A queue caught part-way: two imported, one failed, the rest waiting.
ImportStripState busyQueue(LibraryStore& store) {
    QStringList files;
    for (const char* name : {"notes.md", "article.html", "binary.md", "office/notes.html",
                             "office/field-guide.html", "office/notes.docx"})
        files << fixtures + "/import/" + name;
    store.enqueueImports(std::vector<QString>(files.begin(), files.end()), daysAgo(0));
    for (int i = 0; i < 3; ++i) {
        std::optional<ImportItem> item = store.nextImport();
        if (!item) break;
        store.beginImport(item->id);
        item->state = i == 2 ? ImportItem::State::failed : ImportItem::State::imported;
        if (i == 2) item->detail = QStringLiteral("Couldn't read binary.md");
        store.finishImport(*item);
    }
    const std::vector<ImportItem> items = store.importItems();
    const ImportTally counts = tally(items);
    ImportStripState state;
    state.running = true;
    state.hasItems = true;
    state.pendingOrStopped = counts.left();
    state.status = QStringLiteral("Importing %1 of %2")
                       .arg(std::min(counts.done() + 1, counts.total()))
                       .arg(counts.total());
    if (counts.failed > 0) state.status += QStringLiteral(" · %1 failed").arg(counts.failed);
    for (const ImportItem& item : items)
        if (item.state == ImportItem::State::failed)
            state.failures.push_back({item.id, item.name(), item.detail.value_or(QString())});
    return state;
}

bool save(const QString& folder, const QString& name) {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!screen.save(path)) {
        std::cerr << "could not save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: hub_shots DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir scratch;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));

    Faces::registerBundledFonts();
    // Entrances land at once, so each picture shows a settled window.
    AppearanceState::shared().setReduceMotion(true);

    auto store = LibraryStore::inDirectory(scratch.filePath("support"));
    const Sample sample = fillLibrary(*store);
    HubController hub(std::make_unique<QSettings>(scratch.filePath("hub.ini"), QSettings::IniFormat));
    SampleApp app(*store, hub);
    hub.setApp(&app);
    HubView* view = nullptr;
    hub.setWindowMaker([&view](HubModel& model, HubController& actions) -> QWidget* {
        HubWindow* window = HubView::makeWindow(model, actions);
        view = static_cast<HubView*>(window->centralWidget());
        return window;
    });
    QWidget* window = hub.hubWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window->setGeometry(screen);
    hub.bringForward();
    const ImportStripState queue = busyQueue(*store);
    app.reload();

    bool saved = true;
    for (const char* name : {"light", "dark"}) {
        const QString theme = QString::fromLatin1(name);
        AppearanceState::shared().setTheme(theme);
        hub.model().go(HubPlace::project(sample.reading));
        window->update();
        wait(900);
        saved &= save(out, "library-" + theme);

        for (size_t i : {size_t(3), size_t(0)})
            if (auto entry = store->loadEntry(sample.documents[i])) app.open(*entry, true);
        wait(900);
        saved &= save(out, "tab-" + theme);

        hub.togglePalette();
        wait(700);
        saved &= save(out, "palette-" + theme);
        hub.closePalette();
        wait(300);

        hub.model().go(HubPlace::project(sample.reading));
        view->strips().setImports(queue);
        wait(700);
        saved &= save(out, "import-" + theme);
        view->strips().setImports({});
        wait(400);

        hub.model().go(HubPlace::tab(hub.model().tabs().back()->documentID()));
        hub.model().setForgettingAlso(QStringLiteral("2 highlights"));
        hub.model().setForgettingDocument(app.items.front());
        wait(700);
        saved &= save(out, "alert-" + theme);
        if (auto* box = window->findChild<QMessageBox*>()) box->reject();
        wait(300);
        hub.closeTab();
        hub.closeTab();
        wait(300);
    }
    return saved ? 0 : 1;
}
