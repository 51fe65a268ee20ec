// Starts the application on a sample library made from the project's fixtures and saves
// pictures of its main places, light and dark, into a folder:
//   hub_shots DIR
// Run it under an X server of 1440 by 900 (scripts/shots does): the pictures are taken
// from the screen, so alerts and other windows show as the reader sees them.

#include "detail_shots.h"

#include "Import/Importer.h"
#include "Library/Highlights/MarginThreadState.h"
#include "Library/LibraryStore.h"
#include "Reading/WordRange.h"
#include "agents/CLIStatus.h"
#include "aids/AidsButton.h"
#include "aids/AidsRail.h"
#include "aids/AidsRailTool.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "detail/HighlightsPage.h"
#include "detail/HighlightsPageModel.h"
#include "figures/PageEmbed.h"
#include "hub/HubBarMenu.h"
#include "hub/HubChrome.h"
#include "hub/HubController.h"
#include "hub/HubLayout.h"
#include "hub/ReadingTab.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "panes/BookOverview.h"
#include "panes/ReadingColumn.h"
#include "project/DropVeil.h"
#include "project/PageChoiceBar.h"
#include "project/PageRowsView.h"
#include "project/ProjectPageView.h"
#include "reader/GuideState.h"
#include "reader/ModelChoice.h"
#include "reader/ReadAloud.h"
#include "reader/ReaderSession.h"
#include "settings/FontFamilyPicker.h"
#include "settings/Preferences.h"
#include "settings/SettingsView.h"
#include "settings/ShortcutRecorder.h"
#include "setup/SetupView.h"
#include "setup/welcome/SetupHello.h"
#include "shell/AppDelegate.h"
#include "shell/LumeraApp.h"
#include "shell/ShellCommands.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"
#include "style/Appearance.h"
#include "Platform/WaitingPool.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <memory>
#include <iostream>

using namespace lumera;

bool saveArea(const QString& folder, const QString& name, const QSize& size);

namespace {

void wait(int milliseconds);
QString holdFolder();

} // namespace

void lumera::holdForReader(const QString& name) {
    const QString folder = holdFolder();
    if (folder.isEmpty()) return;
    std::cout.flush();
    const QString go = QDir(folder).filePath(name + QStringLiteral(".go"));
    QElapsedTimer held;
    held.start();
    while (!QFile::exists(go) && held.elapsed() < 600000) wait(50);
}

namespace {

const QString fixtures = QStringLiteral(LUMERA_FIXTURES_DIR);

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// While LUMERA_SHOTS_HOLD names a folder, every picture holds the window where it stands, its
// events running, until a file named as the picture with ".go" appears there: a window test
// reads and presses the place meanwhile. Then one theme is enough.
QString holdFolder() { return qEnvironmentVariable("LUMERA_SHOTS_HOLD"); }

std::vector<const char*> themeNames() {
    if (holdFolder().isEmpty()) return {"light", "dark"};
    return {"light"};
}


// Waits until every figure on the page under `root` has drawn and its height has held for a
// while (a diagram passes through other heights while it draws, slowly under the
// sanitizers), at most `most` milliseconds; then the page has laid out again with them.
void waitForFigures(QWidget* root, int most = 30000) {
    const auto heights = [root] {
        std::vector<std::optional<double>> seen;
        for (const PageEmbed* embed : root->findChildren<PageEmbed*>())
            if (embed->isVisible() && !embed->isCovered() && !embed->hasFailed())
                seen.push_back(embed->drawnHeight());
        return seen;
    };
    const auto drawn = [](const std::vector<std::optional<double>>& seen) {
        return std::all_of(seen.begin(), seen.end(), [](const auto& h) { return h.has_value(); });
    };
    QElapsedTimer timer;
    timer.start();
    auto last = heights();
    qint64 still = 0;
    while (timer.elapsed() < most && !(drawn(last) && timer.elapsed() - still >= 1500)) {
        wait(100);
        const auto now = heights();
        if (now != last) still = timer.elapsed();
        last = now;
    }
    if (!drawn(last)) std::cerr << "figures still drawing after " << most << " ms\n";
    wait(500);
}

Date daysAgo(double days) {
    return Date::fromUnixSeconds(double(QDateTime::currentSecsSinceEpoch()) - days * 86400);
}

// Runs the event loop until the task has finished.
template <class T> T finish(QCoro::Task<T> task) {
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

// A written page that cites what it says: a cited sentence, a table with a cited row, a
// formula and a diagram drawn by the figure view.
Document writtenPage() {
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("How the River Gauge Reads");
    page.source.kind = Source::Kind::paste;
    page.createdAt = daysAgo(2);
    int block = 0;
    const auto add = [&](Block::Kind kind, const QString& text) {
        page.blocks.push_back(Block{QStringLiteral("b%1").arg(++block), kind, {Run{text}}, {}, {}, {}});
        return page.blocks.back().id;
    };
    add(Block::Kind::heading(1), page.title);
    add(Block::Kind::paragraph(),
        QStringLiteral("The gauge at the north bank reports the water's depth every ten minutes. "
                       "Readings are kept for a year before they are folded into monthly means."));
    const QString cited = QStringLiteral(
        "A reading is taken from the pressure at the riverbed, which grows with the depth of "
        "the water above the sensor.");
    const QString citedBlock = add(Block::Kind::paragraph(),
        cited + QStringLiteral(" The sensor is cleaned each spring, when the silt is lightest."));
    add(Block::Kind::heading(2), QStringLiteral("From pressure to depth"));
    add(Block::Kind::paragraph(),
        QStringLiteral("Depth follows from the pressure by a single formula, the density of "
                       "water and gravity taken as constants."));
    add(Block::Kind::embed(Block::Embed::math), QStringLiteral("h = \\frac{p - p_0}{\\rho g}"));
    add(Block::Kind::paragraph(),
        QStringLiteral("Each reading passes through three steps before it reaches the record."));
    add(Block::Kind::embed(Block::Embed::mermaid),
        QStringLiteral("graph LR; A[Sensor] --> B[Filter]; B --> C[Record]"));
    const QString table = add(Block::Kind::table({{"Site", "Depth"}, {"North", "3.1 m"}, {"South", "5.4 m"}}),
                              QString());
    page.blocks.edit().back().runs.clear();
    page.claims = std::vector<Claim>{
        Claim{QStringLiteral("c1"), Claim::Anchor::text(citedBlock, 0, cited.size()), true, {}},
        Claim{QStringLiteral("c2"), Claim::Anchor::row(table, 1), true, {}}};
    return page;
}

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
    const Document written = writtenPage();
    store.save(LibraryEntry{written, 0, std::nullopt, std::nullopt}, reading.id);
    sample.documents.push_back(written.id);
    // Folders two levels deep, and a third project, so the tree has branches to show.
    const ProjectFolder speeches = store.createFolder(QStringLiteral("Speeches"), reading.id, std::nullopt, daysAgo(8));
    const ProjectFolder drafts = store.createFolder(QStringLiteral("Drafts"), reading.id, speeches.id, daysAgo(7));
    store.createFolder(QStringLiteral("Later"), reading.id, std::nullopt, daysAgo(6));
    store.moveDocument(sample.documents[3], reading.id, speeches.id);
    store.moveDocument(sample.documents[4], reading.id, drafts.id);
    store.createProject(QStringLiteral("Thesis"), 4, daysAgo(3));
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
std::vector<ImportItem> busyQueue(LibraryStore& store) {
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
    std::vector<ImportItem> items = store.importItems();
    store.clearImports();
    return items;
}

// The public texts bound as a book of two parts and twelve chapters, long enough to be
// read by chapters and sittings.
Document bookDocument() {
    QFile file(fixtures + "/reading/four-public-texts.json");
    file.open(QIODevice::ReadOnly);
    const Document texts = Document::fromJson(file.readAll().toStdString());
    QStringList paragraphs;
    for (const Block& block : texts.blocks)
        if (block.kind == Block::Kind::paragraph() && block.text().size() > 200)
            paragraphs << block.text();
    Document book;
    book.id = QUuid::createUuid();
    book.title = QStringLiteral("Speeches of a Young Republic");
    book.source.kind = Source::Kind::file;
    book.createdAt = daysAgo(9);
    const QStringList titles = {"The Declaration", "Rights and Grievances", "A New Field",
                                "The Consecrated Ground", "The Unfinished Work", "Malice Toward None",
                                "The Almighty Has His Own Purposes", "Two Armies", "The Harbour Town",
                                "Letters Home", "Notes on the Texts", "After the War"};
    const QStringList passages = {"Opening", "The argument", "Closing"};
    int block = 0, paragraph = 0;
    const auto add = [&](Block::Kind kind, const QString& text) {
        book.blocks.push_back(Block{QStringLiteral("b%1").arg(++block), kind, {Run{text}}, {}, {}, {}});
    };
    for (int chapter = 1; chapter <= 12; ++chapter) {
        if (chapter == 1 || chapter == 7)
            add(Block::Kind::heading(1), chapter == 1 ? QStringLiteral("Part One") : QStringLiteral("Part Two"));
        add(Block::Kind::heading(2), QStringLiteral("Chapter %1: %2").arg(chapter).arg(titles[chapter - 1]));
        for (const QString& passage : passages) {
            add(Block::Kind::heading(3), passage);
            for (int i = 0; i < 4; ++i)
                add(Block::Kind::paragraph(), paragraphs[paragraph++ % paragraphs.size()]);
        }
    }
    return book;
}

// The takeaways Claude might have written of the public texts, for the end of a document.
Salience summaryOf(const ReadingPlan& plan) {
    Salience salience;
    salience.gist = QStringLiteral("Four short public texts that argue, each in its own way, "
                                   "what a people owes the ideas it was founded on.");
    salience.takeaways = std::vector<Salience::Takeaway>{
        {QStringLiteral("Governments draw their just powers from the consent of the governed."), QStringLiteral("s4")},
        {QStringLiteral("The living honour the dead best by finishing the work they began."), QStringLiteral("s12")},
        {QStringLiteral("Reconciliation asks for firmness in the right without malice toward anyone."), QStringLiteral("s20")}};
    salience.contentHash = Salience::contentHashOf(plan);
    return salience;
}

bool save(const QString& folder, const QString& name) {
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

// A document's first section on a page of its own, dressed by `dress`, saved as `name`
// after `settle` milliseconds.
bool pageShot(const QString& out, const QString& name, const std::optional<LibraryEntry>& entry,
              int settle, const std::function<void(ReaderSession&, SectionPage&)>& dress) {
    if (!entry) return false;
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(*entry, 300, ReaderClock::system(), ReaderSettings(settings));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    session.setPaneSize(QSizeF(screen.width() - 400, screen.height() - 80));
    session.goToSection(0);
    SectionPage page(&session);
    page.setWindowTitle(name);
    page.setGeometry(screen);
    dress(session, page);
    page.show();
    page.raise();
    wait(settle);
    waitForFigures(&page);
    return save(out, name);
}

// The reading page with two highlights and a selected sentence, until the hub's reading
// tab shows it.
bool readingShot(const QString& out, const QString& theme, const std::optional<LibraryEntry>& entry) {
    return pageShot(out, "reading-" + theme, entry, 700, [](ReaderSession& session, SectionPage& page) {
        const ReadingPlan& plan = session.plan();
        const IndexRange sentences = plan.sections[0].sentences;
        std::vector<Highlight> highlights;
        for (int offset : {2, 5})
            if (sentences.lower + offset < sentences.upper)
                if (auto words = wordRange(plan, sentences.lower + offset))
                    if (auto made = session.highlights().makeHighlight(*words)) highlights.push_back(*made);
        session.highlights().set(highlights);
        if (sentences.lower + 7 < sentences.upper)
            page.reader()->page()->setSelection(wordRange(plan, sentences.lower + 7));
    });
}

// A voice that makes no sound: the picture shows the word it is said to be on.
class QuietVoice : public SpeechEngine {
public:
    void speak(const std::vector<QString>&) override {}
    void stop() override {}
};

// The page with the guide on its fifth line, and read aloud on a word further down.
bool guideShot(const QString& out, const QString& theme, const std::optional<LibraryEntry>& entry) {
    return pageShot(out, "guide-" + theme, entry, 900, [](ReaderSession& session, SectionPage&) {
        GuideState& guide = session.guide();
        guide.setPace(GuideState::Pace::steps);
        for (int i = 0; i < 4; ++i)
            guide.nextLine();
    });
}

bool spokenShot(const QString& out, const QString& theme, const std::optional<LibraryEntry>& entry) {
    return pageShot(out, "spoken-" + theme, entry, 700, [](ReaderSession& session, SectionPage&) {
        auto voice = std::make_unique<QuietVoice>();
        QuietVoice* quiet = voice.get();
        session.readAloud().useVoice(std::move(voice));
        session.readAloud().toggle();
        if (quiet->onWord) {
            const ReadingPlan& plan = session.plan();
            const QString first = plan.sentences.empty() ? QString() : plan.text(plan.sentences[0]);
            quiet->onWord(0, {first.indexOf(QLatin1Char(' ')) + 1, 4});
        }
    });
}

// The written page with its cited sentence shown, once the figure view has drawn its
// formula and diagram.
bool figuresShot(const QString& out, const QString& theme, const std::optional<LibraryEntry>& entry) {
    return pageShot(out, "figures-" + theme, entry, 700, [](ReaderSession& session, SectionPage&) {
        session.sourcePane().toggleClaim(QStringLiteral("c1"));
    });
}

// The entry open in its tab and on its page, past the document's overview.
std::shared_ptr<ReadingTab> openOnPage(HubController& hub, AppModel& model, const LibraryEntry& entry) {
    finish(model.opening().open(entry, true));
    auto tab = hub.model().tab(entry.document.id);
    if (!tab) return nullptr;
    tab->go(tab->position());
    wait(900);
    return tab;
}

// The reading aids in the hub's reading tab: the rail beside the page with a tool's name
// showing, the guide on a page in timed pace with its controls in the foot, and the aids
// panel open over a narrower window's foot.
bool aidsShots(HubController& hub, AppModel& model, QWidget* window, const QString& out,
               const QString& theme, const std::optional<LibraryEntry>& entry) {
    if (!entry) return false;
    auto tab = openOnPage(hub, model, *entry);
    if (!tab) return false;
    ReaderSession& session = tab->session();
    bool saved = true;
    auto* rail = window->findChild<AidsRail*>();
    if (!rail) std::cerr << "no aids rail beside the page\n";
    if (rail) {
        QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
        QApplication::sendEvent(rail->tool(ReadingAids::Aid::readAloud), &enter);
    }
    wait(900);
    saved &= save(out, "aids-rail-" + theme);
    if (rail) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(rail->tool(ReadingAids::Aid::readAloud), &leave);
    }

    GuideState& guide = session.guide();
    guide.setPace(GuideState::Pace::steps);
    for (int i = 0; i < 4; ++i) guide.nextLine();
    guide.setPace(GuideState::Pace::timed);
    guide.stop();
    wait(900);
    saved &= save(out, "aids-guide-" + theme);

    // With the side panes kept and the window narrower, until the rail has no room beside
    // the page and the foot holds the aids button.
    hub.model().settings().setValue(QStringLiteral("foldPanes"), false);
    const QRect full = window->geometry();
    auto* reader = window->findChild<ReadingColumn*>();
    for (int width = full.width(); reader && width >= 700; width -= 50) {
        window->setGeometry(full.x(), full.y(), width, full.height());
        wait(300);
        if (reader->shownFootAid() == ReadingColumn::FootAid::aidsButton) break;
    }
    if (auto* button = window->findChild<AidsButton*>()) {
        button->setOpen(true);
        wait(900);
        saved &= save(out, "aids-panel-" + theme);
        button->setOpen(false);
    } else {
        std::cerr << "no aids button in the foot\n";
        saved = false;
    }
    hub.model().settings().remove(QStringLiteral("foldPanes"));
    window->setGeometry(full);
    guide.setPace(std::nullopt);
    wait(300);
    hub.closeTab();
    wait(300);
    return saved;
}

// The sidebar cut from the screen: the tree with every project open, a row's menu, a rename
// in progress and a drag over a folder.
bool sidebarShots(const QString& out, const QString& theme, HubController& hub, AppModel& model) {
    QWidget* window = hub.window();
    auto* sidebar = window ? window->findChild<Sidebar*>() : nullptr;
    if (!sidebar) return false;
    const auto shot = [&](const QString& name, int beyond = 0) {
        const QRect area(sidebar->mapToGlobal(QPoint(0, 0)), sidebar->size() + QSize(beyond, 0));
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0).copy(area);
        const QString path = QDir(out).filePath(name + "-" + theme + QStringLiteral(".png"));
        if (!screen.save(path)) return false;
        std::cout << path.toStdString() << "\n";
        holdForReader(name + "-" + theme);
        return true;
    };
    QSet<QUuid> open;
    for (const Project& project : model.projects().projects()) open.insert(project.id);
    hub.model().setOpenProjects(open);
    wait(600);
    bool saved = shot(QStringLiteral("sidebar"));

    SidebarTreeView* tree = sidebar->tree();
    const SidebarTreeModel& rows = tree->treeModel();
    // A project's menu, as its More button or a right click opens it.
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.line(row).kind != SidebarLine::Kind::project) continue;
        if (QMenu* menu = tree->menuFor(row, SidebarPointer::Part::more)) {
            const QRect line = tree->visualRect(rows.index(row));
            menu->popup(tree->viewport()->mapToGlobal(line.bottomRight() - QPoint(48, -2)));
            wait(500);
            saved &= shot(QStringLiteral("sidebar-project-menu"), 200);
            menu->close();
            wait(200);
        }
        break;
    }
    int folderRow = -1;
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.line(row).kind == SidebarLine::Kind::folder) {
            folderRow = row;
            break;
        }
    if (folderRow >= 0) {
        // The pointer over the folder shows its chevron, More and Add; its menu opens below.
        const QRect line = tree->visualRect(rows.index(folderRow));
        QTest::mouseMove(tree->viewport(), line.center());
        wait(200);
        if (QMenu* menu = tree->menuFor(folderRow, SidebarPointer::Part::more)) {
            menu->popup(tree->viewport()->mapToGlobal(line.bottomRight() - QPoint(48, -2)));
            wait(500);
            saved &= shot(QStringLiteral("sidebar-menu"), 200);
            menu->close();
            wait(200);
        }
        tree->showDropTarget(folderRow);
        QTest::mouseMove(tree->viewport(), QPoint(2, tree->viewport()->height() - 2));
        wait(300);
        saved &= shot(QStringLiteral("sidebar-drop"));
        tree->showDropTarget(-1);
        if (const ProjectFolder* folder = rows.folder(rows.line(folderRow)))
            if (const auto project = model.projects().project(rows.line(folderRow).project)) {
                hub.model().startRenaming(*folder, *project);
                hub.model().setRenameDraft(QStringLiteral("Speeches and lett"));
                wait(500);
                if (auto* field = tree->nameField()) field->editor()->setText(hub.model().renameDraft());
                wait(300);
                saved &= shot(QStringLiteral("sidebar-rename"));
                finish(model.projects().endRenaming(false));
                wait(300);
            }
    }
    return saved;
}

// The project page: three rows chosen with the pointer (a click, a Shift-click and a
// Control-click) and the choice bar over them, then the bar asking before it deletes.
bool projectShots(const QString& out, const QString& theme, HubController& hub, const Sample& sample) {
    hub.model().go(HubPlace::project(sample.reading));
    wait(700);
    QWidget* window = hub.window();
    auto* rows = window ? window->findChild<PageRowsView*>() : nullptr;
    if (!rows) return false;
    PageRowList* list = rows->list();
    const auto at = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    if (list->model()->rowCount() < 5) return false;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, at(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(4));
    QTest::mouseMove(list->viewport(), at(4));
    wait(500);
    bool saved = save(out, "project-choice-" + theme);
    hub.model().setConfirmingDelete(true);
    wait(500);
    saved &= save(out, "project-delete-" + theme);
    hub.model().setConfirmingDelete(false);
    hub.model().setPageChoice(PageChoice());
    wait(300);
    return saved;
}

// The settings place on each of its tabs, the font list open, a shortcut being recorded,
// and the agents tab before and after Claude Code is connected.
bool settingsShots(const QString& out, const QString& theme, AppModel& model, QWidget* window) {
    bool saved = true;
    CLIStatus::shared().forget();
    for (SettingsTab tab : allSettingsTabs) {
        showSettingsIn(model.hub(), tab);
        wait(tab == SettingsTab::agents ? 4000 : 900);
        saved &= save(out, "settings-" + rawValue(tab) + "-" + theme);
    }
    // Connected: the program found in the scratch home's ~/.local/bin.
    if (!CLIStatus::shared().installs().empty()) {
        showSettingsIn(model.hub(), SettingsTab::agents);
        CLIStatus::shared().use(CLIStatus::shared().installs().front().url);
        wait(4000);
        saved &= save(out, "settings-agents-connected-" + theme);
        CLIStatus::shared().forget();
    }
    showSettingsIn(model.hub(), SettingsTab::appearance);
    wait(700);
    if (auto* picker = window->findChild<FontFamilyPicker*>()) {
        picker->open();
        wait(700);
        saved &= save(out, "settings-fonts-" + theme);
        picker->choose(picker->selection());
        wait(300);
    }
    // The foot of the page: the interface faces, the system's named after the desktop's font.
    if (auto* settings = window->findChild<SettingsView*>()) {
        settings->verticalScrollBar()->setValue(settings->verticalScrollBar()->maximum());
        wait(500);
        saved &= save(out, "settings-appearance-interface-" + theme);
        settings->verticalScrollBar()->setValue(0);
    }
    showSettingsIn(model.hub(), SettingsTab::general);
    wait(700);
    if (window->findChild<ShortcutRecorder*>()) {
        ShortcutRecording::shared().start(ShortcutRecording::Shortcut::selection, window->windowHandle());
        wait(500);
        saved &= save(out, "settings-recording-" + theme);
        ShortcutRecording::shared().stop();
    }
    return saved;
}

// The welcome's demonstration at the end of each pane's script: send, read, ask, at the full
// screen and compact.
bool welcomeShots(const QString& out, const QString& theme, QWidget* window) {
    auto* hello = window->findChild<SetupHello*>();
    if (!hello || !hello->demo()) return false;
    bool saved = true;
    const std::pair<HelloDemo::Pane, const char*> panes[] = {
        {HelloDemo::Pane::send, "send"}, {HelloDemo::Pane::read, "read"}, {HelloDemo::Pane::ask, "ask"}};
    for (auto [pane, name] : panes) {
        hello->demo()->pick(pane);
        wait(pane == HelloDemo::Pane::read ? 800 : 5200);
        saved &= save(out, QStringLiteral("setup-welcome-%1-%2").arg(QLatin1String(name), theme));
    }
    // The compact layout, in a window of 1100 by 650; the setup lays itself out anew there.
    const QRect full = window->geometry();
    window->setGeometry(0, 0, 1100, 650);
    wait(4000);
    for (auto [pane, name] : panes) {
        hello = window->findChild<SetupHello*>();
        if (!hello || !hello->demo()) return false;
        hello->demo()->pick(pane);
        wait(pane == HelloDemo::Pane::read ? 800 : 5200);
        saved &= saveArea(out, QStringLiteral("setup-welcome-%1-1100-%2").arg(QLatin1String(name), theme),
                          QSize(1100, 650));
    }
    window->setGeometry(full);
    wait(300);
    return saved;
}

// The window's edges at its least size, reached by a resize from the full screen: the tab
// strip with three tabs, a document's overview and its Resume button, a book's map, the
// page's first line and the keys beside it, and a page of figures and a table.
bool edgesShots(const QString& out, const QString& theme, HubController& hub, AppModel& model,
                const Sample& sample, const LibraryEntry& book) {
    QWidget* window = hub.hubWindow();
    const QRect full = window->geometry();
    const QSize least = window->minimumSize();
    bool saved = true;
    const auto shoot = [&](const QString& name) {
        wait(900);
        saved &= saveArea(out, QStringLiteral("edges-%1-%2").arg(name, theme), least);
    };
    const auto tabOf = [&hub](const QUuid& id) {
        return hub.model().tab(id);
    };
    for (size_t i : {size_t(0), size_t(5), size_t(3)})
        if (auto entry = finish(model.library().entry(sample.documents[i]))) finish(model.opening().open(*entry, true));
    wait(900);
    window->setGeometry(0, 0, least.width(), least.height());
    wait(600);
    window->setGeometry(full);
    wait(600);
    window->setGeometry(0, 0, least.width(), least.height());
    auto summarized = tabOf(sample.documents[3]);
    if (summarized) summarized->session().openOverview();
    shoot(QStringLiteral("overview"));
    if (summarized) {
        summarized->session().goToSection(0);
        shoot(QStringLiteral("page"));
        summarized->session().setKeysOpen(true);
        shoot(QStringLiteral("keys"));
        summarized->session().setKeysOpen(false);
    }
    if (auto figures = tabOf(sample.documents[5])) {
        hub.model().go(HubPlace::tab(sample.documents[5]));
        figures->session().goToSection(0);
        wait(600);
        waitForFigures(window);
        shoot(QStringLiteral("figures"));
    }
    finish(model.opening().open(book, true));
    if (auto open = tabOf(book.document.id)) open->session().openOverview();
    shoot(QStringLiteral("book"));
    while (!hub.model().tabs().empty()) hub.closeTab();
    window->setGeometry(full);
    wait(300);
    return saved;
}

// Each step of the first run, from the welcome to ready, as a first launch shows it.
bool setupShots(const QString& out, const QString& theme, HubController& hub, QWidget* window,
                bool smallToo) {
    bool saved = true;
    hub.showSetup();
    wait(500);
    auto* view = window->findChild<SetupView*>();
    if (!view) return false;
    for (SetupStep step : allSetupSteps) {
        view->go(step);
        wait(step == SetupStep::agents ? 3000 : step == SetupStep::welcome ? 4000 : 900);
        saved &= save(out, "setup-" + SetupSteps::rawValue(step) + "-" + theme);
        if (step == SetupStep::welcome) saved &= welcomeShots(out, theme, window);
    }
    // Every step again in a window of 1100 by 650, when the setup is shot alone.
    const QRect full = window->geometry();
    if (smallToo) window->setGeometry(0, 0, 1100, 650);
    wait(600);
    const std::vector<SetupStep> small = smallToo ? std::vector<SetupStep>(allSetupSteps.begin(), allSetupSteps.end())
                                                  : std::vector<SetupStep>{};
    for (SetupStep step : small) {
        if (!(view = window->findChild<SetupView*>())) return false;
        view->go(step);
        wait(step == SetupStep::agents ? 3000 : step == SetupStep::welcome ? 4000 : 900);
        saved &= saveArea(out, "setup-" + SetupSteps::rawValue(step) + "-1100-" + theme, QSize(1100, 650));
    }
    window->setGeometry(full);
    wait(600);
    if (!(view = window->findChild<SetupView*>())) return false;
    // Read a sample: the sample document opens in its tab.
    view->finish(true);
    wait(1500);
    saved &= save(out, "setup-sample-" + theme);
    hub.closeTab();
    wait(300);
    return saved;
}

// The project page: a project with folders, documents and a linked folder, a folder's page,
// an empty project, and the veil of a drag over the page, light and dark.
bool pageShots(const QString& out, HubController& hub, AppModel& model, const Sample& sample) {
    finish(model.opening().linkFolder(fixtures + "/import", sample.reading));
    std::optional<QUuid> empty, speeches;
    for (const Project& project : model.projects().projects()) {
        if (project.name == QLatin1String("Thesis")) empty = project.id;
        for (const ProjectFolder& folder : project.folders)
            if (folder.name == QLatin1String("Speeches")) speeches = folder.id;
    }
    QWidget* window = hub.window();
    bool saved = true;
    for (const char* name : themeNames()) {
        const QString theme = QString::fromLatin1(name);
        Preferences::shared().set(QStringLiteral("theme"), theme);
        AppearanceState::shared().setTheme(theme);
        hub.model().go(HubPlace::project(sample.reading));
        wait(900);
        saved &= save(out, "project-" + theme);
        if (auto* page = window->findChild<ProjectPageView*>()) {
            page->veil()->setShown(true);
            wait(400);
            saved &= save(out, "project-veil-" + theme);
            page->veil()->setShown(false);
        }
        if (speeches) {
            hub.model().go(HubPlace::folder(*speeches, sample.reading));
            wait(700);
            saved &= save(out, "project-folder-" + theme);
        }
        if (empty) {
            hub.model().go(HubPlace::project(*empty));
            wait(700);
            saved &= save(out, "project-empty-" + theme);
        }
    }
    return saved;
}

} // namespace


// The window's top left part of `size`, saved as `name`.
bool saveArea(const QString& folder, const QString& name, const QSize& size) {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, size.width(), size.height());
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!screen.save(path)) {
        std::cerr << "could not save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    holdForReader(name);
    return true;
}

// A page an agent wrote about a build, each sentence a claim citing lines of a file; the
// files changed since, so its head lists the claims that no longer stand as written.
Document changedPage() {
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Why the nightly build broke");
    page.source.kind = Source::Kind::research;
    page.source.app = QStringLiteral("Claude Code");
    page.createdAt = daysAgo(3);
    page.generated = GeneratedPage{};
    page.generated->question = QStringLiteral("What changed in the build scripts last week, and which step fails now?");
    page.generated->provider = QStringLiteral("Claude Code");
    page.generated->model = ModelChoice::all().front().id;
    const QStringList said = {
        QStringLiteral("The fetch step now pins the compiler to version 12."),
        QStringLiteral("Tests run in parallel since the runner was upgraded."),
        QStringLiteral("The cache key leaves out the lock file, so stale packages are reused."),
        QStringLiteral("The packaging step signs with a key that expired on Monday."),
        QStringLiteral("Docs are built twice, once for each locale."),
        QStringLiteral("The upload retries three times before it gives up."),
        QStringLiteral("Nightly builds skip the slow benchmarks."),
    };
    const QStringList files = {"ci/fetch.sh", "ci/test.yml", "ci/cache.yml", "packaging/sign.sh",
                               "docs/build.py", "ci/upload.sh", "bench/run.sh"};
    // Enough around the claims for the page to read in sections, with an overview.
    const QString around = QStringLiteral(
        "The log of that night shows each step in turn, with the time it took and what it printed. "
        "Most steps ran as they had for months; the ones below are where the record and the scripts "
        "part ways, and where a reader checking the build should look first. ").repeated(5);
    std::vector<Claim> claims;
    for (int i = 0; i < said.size(); ++i) {
        const QString id = QStringLiteral("b%1").arg(i + 1);
        if (i % 2 == 0)
            page.blocks.push_back(Block{QStringLiteral("h%1").arg(i + 1), Block::Kind::heading(2),
                                        {Run{files[i].section('/', 0, 0)}}, {}, {}, {}});
        page.blocks.push_back(Block{id, Block::Kind::paragraph(), {Run{said[i]}}, {}, {}, {}});
        page.blocks.push_back(Block{QStringLiteral("p%1").arg(i + 1), Block::Kind::paragraph(), {Run{around}}, {}, {}, {}});
        claims.push_back(Claim{QStringLiteral("c%1").arg(i + 1), Claim::Anchor::text(id, 0, said[i].size()), false,
                               {SourceRef::inFile(files[i], 10 + i * 7, 14 + i * 7, said[i].left(12),
                                                  SourceRef::Check::passed(SourceRef::QuoteKind::code))}});
    }
    page.claims = std::move(claims);
    return page;
}

// Highlights over the sample: with a why, with the sentence around a selection, from a web
// page, and one whose document left the library.
void keepHighlights(LibraryStore& store, const Sample& sample) {
    struct Kept {
        size_t document;
        const char* words;
        const char* sentence;
        const char* why;
        const char* url;
        double days;
    };
    const Kept kept[] = {
        {3, "a people may govern itself", "It holds that a people may govern itself, and bind those who come after.",
         "The whole argument rests on this one claim.", nullptr, 0.2},
        {0, "Readings are kept for a year", "Readings are kept for a year before they are folded into monthly means.",
         nullptr, "https://www.example.org/gauge", 1.5},
        {5, "the pressure at the riverbed", "A reading is taken from the pressure at the riverbed, which grows with the depth.",
         nullptr, nullptr, 4},
        {size_t(-1), "Walk the transect at dawn", nullptr, "Try this on the next survey.", nullptr, 40},
        {4, "the words it chooses bind those who come after", "The words it chooses bind those who come after.",
         nullptr, nullptr, 400},
    };
    // A survey left the library after one of its sentences was kept.
    Document survey;
    survey.id = QUuid::createUuid();
    survey.title = QStringLiteral("Survey notes, 2023");
    survey.createdAt = daysAgo(60);
    survey.blocks.push_back(Block{"b1", Block::Kind::paragraph(), {Run{QStringLiteral("Walk the transect at dawn.")}}, {}, {}, {}});
    store.save(LibraryEntry{survey, 0, std::nullopt, std::nullopt});
    for (const Kept& one : kept) {
        const auto entry = store.loadEntry(one.document < sample.documents.size() ? sample.documents[one.document] : survey.id);
        if (!entry) continue;
        Highlight highlight;
        highlight.id = QUuid::createUuid();
        highlight.kind = one.sentence ? Highlight::Kind::selection : Highlight::Kind::sentence;
        highlight.text = QString::fromUtf8(one.words);
        if (one.sentence) highlight.sentence = QString::fromUtf8(one.sentence);
        if (one.why) highlight.why = QString::fromUtf8(one.why);
        if (one.url) highlight.sourceURL = QUrl(QString::fromUtf8(one.url));
        highlight.documentID = entry->document.id;
        highlight.documentTitle = entry->document.title;
        highlight.highlightedAt = daysAgo(one.days);
        store.highlight(highlight);
    }
    store.deleteDocument(survey.id);
}

MarginThread shotThread(MarginModel& margin, const ReaderSession& session, MarginThread::Kind kind,
                        int sentence, const QString& asked);

// A written page's detail head with its changed claims and unfolded facts, the highlights
// page with a forget question showing, the secret hold line under an overview, and the
// document's notes: in the companion beside the overview, then under it once the window is
// too narrow for the companion.
bool pageDetailShots(const QString& out, const QString& theme, HubController& hub, AppModel& model,
                 const std::optional<LibraryEntry>& page) {
    bool saved = true;
    if (page) {
        finish(model.opening().open(*page, true));
        auto tab = hub.model().tab(page->document.id);
        if (tab) {
            ReaderSession& session = tab->session();
            session.openOverview();
            // After the page's own check, which finds no folder to compare against.
            wait(900);
            using State = PageFreshness::State;
            PageFreshness freshness(true, std::nullopt);
            freshness.setStates(QStringLiteral("c1"), {State::changed({12, 13})});
            freshness.setStates(QStringLiteral("c2"), {State::moved(30)});
            for (const char* id : {"c3", "c5", "c6", "c7"}) freshness.setStates(QString::fromLatin1(id), {State::changed({40})});
            freshness.setStates(QStringLiteral("c4"), {State::of(State::Case::sourceGone)});
            session.sourcePane().setFreshness(freshness);
            hub.model().setShowsHeadDetails(true);
            wait(900);
            saved &= save(out, "detail-" + theme);
            hub.model().setShowsHeadDetails(false);
            model.plans().holdSecrets({QStringLiteral("AWS key"), QStringLiteral("GitHub token")}, page->document.id);
            wait(700);
            saved &= save(out, "detail-hold-" + theme);
            model.plans().setSecretHolds({});
            wait(400);
            const auto explain = [&](MarginThread thread, const QString& reply) {
                MarginThread::Message said;
                said.id = QUuid::createUuid();
                said.who = MarginThread::Message::Who::claude;
                said.sentences.push_back({reply, {}});
                std::vector<MarginThread> threads = tab->margin().ledger().threads();
                for (MarginThread& kept : threads)
                    if (kept.id == thread.id) kept.messages.push_back(said);
                tab->margin().ledger().setThreads(threads);
            };
            explain(shotThread(tab->margin(), session, MarginThread::Kind::ask, 1,
                               QStringLiteral("Why pin the compiler at all?")),
                    QStringLiteral("A pinned compiler keeps last week's builds repeatable."));
            explain(shotThread(tab->margin(), session, MarginThread::Kind::explain, 6,
                               QStringLiteral("What does the lock file hold?")),
                    QStringLiteral("The exact versions every package resolved to."));
            wait(900);
            saved &= save(out, "detail-notes-beside-" + theme);
            QWidget* window = hub.window();
            const QRect full = window->geometry();
            window->setGeometry(full.x(), full.y(), 1000, full.height());
            wait(900);
            saved &= saveArea(out, "detail-notes-" + theme, QSize(1000, full.height()));
            // The head's count goes down to the notes under the overview.
            if (auto* count = window->findChild<QWidget*>(QStringLiteral("FactsNotes"))) {
                QTest::mouseClick(count, Qt::LeftButton);
                wait(900);
                saved &= saveArea(out, "detail-notes-list-" + theme, QSize(1000, full.height()));
            }
            window->setGeometry(full);
            wait(400);
            tab->margin().ledger().setThreads({});
        }
        hub.closeTab();
        wait(300);
    }
    hub.model().go(HubPlace::highlights());
    wait(900);
    saved &= save(out, "highlights-" + theme);
    if (auto* shown = hub.hubWindow()->findChild<HighlightsPage*>()) {
        const auto& kept = shown->model().highlights();
        if (kept.size() > 1) shown->askForget(kept[1].id);
        wait(500);
        saved &= save(out, "highlights-forget-" + theme);
        shown->cancelForget();
    }
    return saved;
}

// A thread of the reader's on a sentence, put in the ledger without being kept.
MarginThread shotThread(MarginModel& margin, const ReaderSession& session, MarginThread::Kind kind,
                        int sentence, const QString& asked) {
    MarginThread thread;
    thread.id = QUuid::createUuid();
    thread.documentID = session.item().document.id;
    thread.kind = kind;
    if (kind != MarginThread::Kind::chat) thread.range = wordRange(session.plan(), sentence);
    thread.createdAt = daysAgo(0);
    thread.messages.push_back(MarginThread::Message::you(asked));
    std::vector<MarginThread> threads = margin.ledger().threads();
    threads.push_back(thread);
    margin.ledger().setThreads(threads);
    return thread;
}

// Sentences whose words all stand on the shown page and carry no thread yet, top to bottom:
// a state's note then sits beside words the picture shows.
std::vector<int> freeShownSentences(MarginModel& margin, const ReaderSession& session) {
    std::vector<int> found;
    const auto shown = margin.page().visibleTokens();
    if (!shown) return found;
    const auto& threads = margin.ledger().threads();
    for (const auto& sentence : session.plan().sentences) {
        if (sentence.tokens.lower < shown->lower || sentence.tokens.upper > shown->upper) continue;
        const bool taken = std::any_of(threads.begin(), threads.end(), [&](const MarginThread& thread) {
            return thread.range && thread.range->first < sentence.tokens.upper &&
                   thread.range->last >= sentence.tokens.lower;
        });
        if (!taken) found.push_back(sentence.index);
    }
    return found;
}

// The margin's other states on the page, one picture each: the selection menu, the ask box
// with a question typed, a working note, a note held back ("Don't send"), an open edit
// proposal compared with the page, the chat and the presence settings. Each note sits on
// words of the shown page; the threads made here are taken away again. `size` names the
// window's size in the pictures' names, empty for the full screen.
bool marginStates(MarginModel& margin, ReaderSession& session, const QString& out, const QString& theme,
                  const QString& size) {
    const std::vector<int> free = freeShownSentences(margin, session);
    if (free.size() < 3) {
        std::cerr << "too few sentences on the page for the margin's states\n";
        return false;
    }
    const auto words = wordRange(session.plan(), free[0]);
    if (!words) return false;
    bool saved = true;
    std::vector<QUuid> made;
    const QSize area = size.isEmpty() ? QSize() : QSize(size.section(u'x', 0, 0).toInt(), size.section(u'x', 1, 1).toInt());
    const auto shoot = [&](const QString& name) {
        wait(700);
        const QString named = "margin-" + name + (size.isEmpty() ? QString() : "-" + size) + "-" + theme;
        saved &= area.isEmpty() ? save(out, named) : saveArea(out, named, area);
    };

    margin.page().setSelection(*words);
    margin.openMenu();
    shoot("menu");
    margin.escape();
    margin.openAsk(*words, false);
    margin.setAskDraft(QStringLiteral("Why would silt on the sensor read as deeper water?"));
    shoot("ask");
    margin.escape();

    const MarginThread working = shotThread(margin, session, MarginThread::Kind::ask, free[0],
                                            QStringLiteral("How often is the sensor cleaned?"));
    made.push_back(working.id);
    margin.ledger().apply(MarginThreadState::Sent{}, working.id, MarginTask());
    margin.setFocus({MarginFocus::Note{working.id}});
    shoot("working");

    const MarginThread held = shotThread(margin, session, MarginThread::Kind::ask, free[1],
                                         QStringLiteral("Check this against key AKIAABCDEFGHIJKLMNOP"));
    made.push_back(held.id);
    margin.ledger().apply(MarginThreadState::Held{MarginHold::secret({QStringLiteral("AWS key")})}, held.id);
    margin.setFocus({MarginFocus::Note{held.id}});
    shoot("hold");

    const ReadingPlan::Sentence& changed = session.plan().sentences[size_t(free[2])];
    const auto& blocks = session.item().document.blocks;
    if (changed.block >= 0 && size_t(changed.block) < blocks.size()) {
        const Block& before = blocks[size_t(changed.block)];
        Block after = before;
        after.id = QStringLiteral("shorter-") + before.id;
        after.runs = {Run{session.plan().text(changed).section(QLatin1Char(' '), 0, 7) +
                          QStringLiteral(" and no more.")}};
        BlockProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.documentID = session.item().document.id;
        proposal.edit = BlockEdit::replace(before.id, {after});
        proposal.before = before;
        proposal.asked = QStringLiteral("Shorter");
        proposal.createdAt = daysAgo(0);
        const MarginThread change = shotThread(margin, session, MarginThread::Kind::change, free[2],
                                               QStringLiteral("Shorter"));
        made.push_back(change.id);
        margin.receiveEdits({proposal}, QString(), change.id, QStringLiteral("Shorter"), MarginTask());
        margin.setFocus({MarginFocus::Note{change.id}});
        margin.toggleCompare(change.id);
        shoot("edit");
        margin.toggleCompare(change.id);
    }
    margin.clearFocus();

    // The chat before its first message offers its starter questions.
    margin.toggleChat();
    shoot("starters");
    margin.toggleChat();

    const MarginThread chat = shotThread(margin, session, MarginThread::Kind::chat, free[0],
                                         QStringLiteral("What does the page say about drift?"));
    made.push_back(chat.id);
    MarginThread::Message reply;
    reply.id = QUuid::createUuid();
    reply.who = MarginThread::Message::Who::claude;
    reply.sentences = {MarginThread::Sentence{
        QStringLiteral("It admits the readings drift between cleanings, and says so only once."), {}}};
    margin.ledger().apply(MarginThreadState::Replied{reply}, chat.id);
    margin.toggleChat();
    shoot("chat");
    margin.toggleChat();
    margin.togglePresence();
    shoot("presence");
    margin.escape();
    for (const QUuid& id : made) margin.ledger().remove(id);
    wait(300);
    return saved;
}

// A reading tab whose margin holds three of Claude's notes beside their sentences, joined to
// them by their lines, at the full screen and in a window of 1100 by 700, and the margin's
// other states beside them.
bool marginShot(HubController& hub, AppModel& model, QWidget* window, const QString& out,
                const QString& theme, const std::optional<LibraryEntry>& entry) {
    if (!entry) return false;
    auto tab = openOnPage(hub, model, *entry);
    if (!tab) return false;
    MarginModel& margin = tab->margin();
    margin.loadIfNeeded();
    wait(300);
    const ReadingPlan& plan = tab->session().plan();
    const IndexRange sentences = plan.sections[0].sentences;
    const std::vector<QString> said{
        QStringLiteral("The gauge counts depth from pressure, so silt on the sensor reads as deeper water."),
        QStringLiteral("Monthly means hide the spring floods: a single day can carry a third of the year's rise."),
        QStringLiteral("This is the one place the page admits its readings drift between cleanings."),
    };
    std::vector<MarginThread> threads = margin.ledger().threads();
    int at = 0;
    for (int offset : {1, 3, 6}) {
        if (sentences.lower + offset >= sentences.upper) break;
        auto words = wordRange(plan, sentences.lower + offset);
        if (!words) continue;
        MarginThread thread;
        thread.id = QUuid::createUuid();
        thread.documentID = entry->document.id;
        thread.kind = MarginThread::Kind::explain;
        thread.range = words;
        thread.createdAt = daysAgo(0);
        MarginThread::Message reply;
        reply.id = QUuid::createUuid();
        reply.who = MarginThread::Message::Who::claude;
        reply.sentences = {MarginThread::Sentence{said[size_t(at++ % 3)], {}}};
        // The first note cites its sentence.
        if (at == 1) {
            const ReadingPlan::Sentence& cited = plan.sentences[size_t(sentences.lower + offset)];
            reply.sentences.front().citations.push_back(
                MarginThread::Citation{entry->document.id, entry->document.title, cited.block,
                                       plan.text(cited), cited.id(), std::nullopt, std::nullopt});
        }
        thread.messages.push_back(reply);
        threads.push_back(thread);
    }
    margin.ledger().setThreads(threads);
    wait(900);
    bool saved = save(out, "margin-notes-" + theme);
    // The notes as marks beside their sentences, each opening its note.
    const MarginShow shown = margin.display().show();
    margin.display().setShow(MarginShow::marks);
    wait(700);
    saved &= save(out, "margin-marks-" + theme);
    // Text only: the page alone, and the way back at the bar's end.
    margin.display().setShow(MarginShow::off);
    wait(700);
    saved &= save(out, "margin-text-only-" + theme);
    margin.display().setShow(shown);
    wait(500);
    const QRect full = window->geometry();
    window->setGeometry(0, 0, 1100, 700);
    wait(900);
    saved &= saveArea(out, "margin-notes-1100-" + theme, QSize(1100, 700));
    margin.display().setShow(MarginShow::off);
    wait(700);
    saved &= saveArea(out, "margin-text-only-1100-" + theme, QSize(1100, 700));
    margin.display().setShow(shown);
    wait(500);
    saved &= marginStates(margin, tab->session(), out, theme, QStringLiteral("1100x700"));
    window->setGeometry(full);
    wait(900);
    saved &= marginStates(margin, tab->session(), out, theme, QString());
    hub.closeTab();
    wait(300);
    return saved;
}

// The speed-read screen of a reading tab a few sentences in: paused, with the sentence under
// the words, then playing, the controls faded.
bool speedShots(HubController& hub, AppModel& model, const QString& out, const QString& theme,
                const std::optional<LibraryEntry>& entry) {
    if (!entry) return false;
    finish(model.opening().open(*entry, true));
    auto tab = hub.model().tab(entry->document.id);
    if (!tab) return false;
    ReaderSession& session = tab->session();
    const auto& sentences = session.plan().sentences;
    tab->go(sentences.size() > 4 ? sentences[4].tokens.lower + 3 : session.position());
    wait(600);
    session.toggleStyle();
    wait(900);
    bool saved = save(out, "speed-paused-" + theme);
    session.speedReading().play();
    wait(1600);
    saved &= save(out, "speed-playing-" + theme);
    session.speedReading().pause();
    session.toggleStyle();
    wait(300);
    hub.closeTab();
    wait(300);
    return saved;
}

// A document read with the side panes folded and the sidebar peeking beside its page, then
// beside the speed-read stage.
bool peekShots(HubController& hub, AppModel& model, const QString& out, const QString& theme,
               const std::optional<LibraryEntry>& entry) {
    if (!entry) return false;
    auto tab = openOnPage(hub, model, *entry);
    if (!tab) return false;
    if (!hub.model().foldsPanes()) return false;
    hub.toggleSidebar();
    wait(900);
    bool saved = save(out, "sidebar-peek-" + theme);
    tab->session().toggleStyle();
    wait(900);
    saved &= save(out, "sidebar-peek-speed-" + theme);
    tab->session().toggleStyle();
    hub.toggleSidebar();
    wait(300);
    hub.closeTab();
    wait(300);
    return saved;
}

// A book's overview with its map of chapters, then its contents open at the first chapter.
static bool bookShots(const QString& out, const QString& theme, HubController& hub, AppModel& model, QWidget* window,
               const LibraryEntry& book) {
    finish(model.opening().open(book, true));
    // The light round left the book on its page: back to its overview.
    if (auto open = hub.model().tab(book.document.id))
        open->session().openOverview();
    wait(900);
    bool saved = save(out, "book-overview-" + theme);
    if (auto* overview = window->findChild<BookOverview*>()) overview->revealContents(0);
    wait(900);
    saved &= save(out, "contents-" + theme);
    return saved;
}

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: hub_shots DIR [settings|setup|places|panes|detail|aids|speed|project|edges|margin|sidebar|book]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir scratch;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));

    const QString support = scratch.filePath("support");
    Sample sample;
    std::vector<ImportItem> queue;
    {
        auto store = LibraryStore::inDirectory(support);
        sample = fillLibrary(*store);
        queue = busyQueue(*store);
        const Document changed = changedPage();
        store->save(LibraryEntry{changed, 0, std::nullopt, std::nullopt}, sample.reading);
        sample.documents.push_back(changed.id);
        keepHighlights(*store, sample);
    }

    AppDelegate::willFinishLaunching();
    // Entrances land at once, so each picture shows a settled window.
    AppearanceState::shared().setReduceMotion(true);
    LumeraApp lumera(support);
    AppModel& model = lumera.model();
    HubController& hub = lumera.hub();
    finish(model.start());
    QWidget* window = hub.hubWindow();
    window->setGeometry(QGuiApplication::primaryScreen()->geometry());
    hub.bringForward();
    bool saved = true;
    const QString only = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Both themes in turn, the stored preference following as the settings place would set it.
    const auto inBothThemes = [&](const std::function<bool(const QString&)>& shoot) {
        for (const char* name : themeNames()) {
            const QString theme = QString::fromLatin1(name);
            Preferences::shared().set(QStringLiteral("theme"), theme);
            AppearanceState::shared().setTheme(theme);
            saved &= shoot(theme);
        }
        return saved ? 0 : 1;
    };
    // One part alone, when asked for it.
    if (only == QLatin1String("project")) {
        saved &= pageShots(out, hub, model, sample);
        return inBothThemes([&](const QString& theme) { return projectShots(out, theme, hub, sample); });
    }
    if (only == QLatin1String("speed"))
        return inBothThemes([&](const QString& theme) {
            return speedShots(hub, model, out, theme, finish(model.library().entry(sample.documents[3])));
        });
    // A document's detail, its source pane and the highlights page.
    if (only == QLatin1String("detail"))
        return inBothThemes([&](const QString& theme) {
            return detailShots(out, theme, model, hub, window) &&
                   pageDetailShots(out, theme, hub, model, finish(model.library().entry(sample.documents.back())));
        });
    if (only == QLatin1String("edges")) {
        const auto book = finish(model.library().add(bookDocument()));
        return inBothThemes([&](const QString& theme) {
            return edgesShots(out, theme, hub, model, sample, book.entry);
        });
    }
    // A Markdown file whose list items hold code, quotes and an image, open in a tab.
    if (only == QLatin1String("lists")) {
        Document listed = Importer::loadDocument(fixtures + "/import/list-blocks.md", systemClock()).result();
        const auto added = finish(model.library().add(std::move(listed)));
        finish(model.opening().open(added.entry, true));
        return inBothThemes([&](const QString& theme) {
            wait(900);
            return save(out, "lists-" + theme);
        });
    }
    if (only == QLatin1String("margin"))
        return inBothThemes([&](const QString& theme) {
            return marginShot(hub, model, window, out, theme, finish(model.library().entry(sample.documents[3])));
        });
    if (only == QLatin1String("sidebar"))
        return inBothThemes([&](const QString& theme) {
            hub.model().go(HubPlace::project(sample.reading));
            wait(700);
            return sidebarShots(out, theme, hub, model) &&
                   peekShots(hub, model, out, theme, finish(model.library().entry(sample.documents[3])));
        });
    if (only == QLatin1String("book")) {
        const auto book = finish(model.library().add(bookDocument()));
        return inBothThemes([&](const QString& theme) {
            const bool saved = bookShots(out, theme, hub, model, window, book.entry);
            hub.closeTab();
            wait(300);
            return saved;
        });
    }
    if (only == QLatin1String("aids"))
        return inBothThemes([&](const QString& theme) {
            return aidsShots(hub, model, window, out, theme, finish(model.library().entry(sample.documents[3])));
        });
    for (const char* name : themeNames()) {
        const QString theme = QString::fromLatin1(name);
        Preferences::shared().set(QStringLiteral("theme"), theme);
        AppearanceState::shared().setTheme(theme);
        if (only.isEmpty() || only == QLatin1String("setup")) saved &= setupShots(out, theme, hub, window, only == QLatin1String("setup"));
        if (only.isEmpty() || only == QLatin1String("settings")) saved &= settingsShots(out, theme, model, window);
    }
    // Only the setup, when asked for it alone.
    if (only == QLatin1String("setup")) return saved ? 0 : 1;
    // Only the settings, when asked for them alone.
    if (argc == 3 && QString::fromLocal8Bit(argv[2]) == QLatin1String("settings")) return saved ? 0 : 1;
    // The window's places and the reading panes can each be asked for alone, so the tests
    // take them as separate cases that run side by side.
    const bool panesOnly = only == QLatin1String("panes");
    for (const char* name : themeNames()) {
        if (panesOnly) break;
        const QString theme = QString::fromLatin1(name);
        AppearanceState::shared().setTheme(theme);
        hub.model().go(HubPlace::project(sample.reading));
        wait(700);
        saved &= save(out, "library-" + theme);
        saved &= sidebarShots(out, theme, hub, model);
        if (qEnvironmentVariableIsSet("LUMERA_SHOTS_SIDEBAR_ONLY")) continue;

        for (size_t i : {size_t(3), size_t(0)})
            if (auto entry = finish(model.library().entry(sample.documents[i])))
                finish(model.opening().open(*entry, true));
        wait(900);
        waitForFigures(window);
        saved &= save(out, "tab-" + theme);

        // More tabs than the strip holds: it scrolls by whole tabs, the current one in view.
        const size_t before = hub.model().tabs().size();
        for (size_t i = 0; i < sample.documents.size() && hub.model().tabs().size() < before + 8; ++i)
            if (auto entry = finish(model.library().entry(sample.documents[i]))) finish(model.opening().open(*entry, true));
        // In a narrow window, so that they overflow the strip.
        const QSize size = window->size();
        window->resize(int(HubLayout::minimumWidth), size.height());
        wait(900);
        saved &= save(out, "tabs-many-" + theme);
        window->resize(size);
        while (hub.model().tabs().size() > before) {
            hub.model().go(HubPlace::tab(hub.model().tabs().back()->document()));
            hub.closeTab();
            wait(100);
        }
        if (auto entry = finish(model.library().entry(sample.documents[0]))) finish(model.opening().open(*entry, true));
        wait(600);

        // The More menu of the tab, open under its icon.
        if (auto* bar = window->findChild<HubSheetBar*>(); bar && !bar->more()->isHidden()) {
            std::unique_ptr<HubMenu> more(bar->more()->build());
            const QWidget* icon = bar->more();
            more->popup(icon->mapToGlobal(QPoint(icon->width(), icon->height() + 4)) -
                        QPoint(more->sizeHint().width(), 0));
            wait(500);
            saved &= save(out, "more-" + theme);
            more->close();
            wait(200);
        }

        hub.togglePalette();
        wait(700);
        saved &= save(out, "palette-" + theme);
        hub.closePalette();
        wait(300);

        // The import model as a running loop leaves it part-way.
        hub.model().go(HubPlace::project(sample.reading));
        model.bulk().setItems(queue);
        model.bulk().setRunning(true);
        wait(700);
        saved &= save(out, "import-" + theme);
        // Over Settings the strip stands below the place, whose last rows stay in reach.
        showSettingsIn(model.hub(), SettingsTab::general);
        wait(700);
        if (auto* settings = window->findChild<SettingsView*>())
            settings->verticalScrollBar()->setValue(settings->verticalScrollBar()->maximum());
        wait(300);
        saved &= save(out, "import-settings-" + theme);
        hub.model().go(HubPlace::project(sample.reading));
        model.bulk().setRunning(false);
        model.bulk().setItems({});
        wait(400);

        hub.model().go(HubPlace::tab(hub.model().tabs().back()->document()));
        hub.model().setForgettingAlso(QStringLiteral("2 highlights"));
        hub.model().setForgettingDocument(model.library().items().front());
        wait(700);
        saved &= save(out, "alert-" + theme);
        if (auto* box = window->findChild<QMessageBox*>()) box->reject();
        wait(300);
        hub.closeTab();
        hub.closeTab();
        wait(300);

        saved &= readingShot(out, theme, finish(model.library().entry(sample.documents[3])));
        saved &= guideShot(out, theme, finish(model.library().entry(sample.documents[3])));
        saved &= spokenShot(out, theme, finish(model.library().entry(sample.documents[3])));
        saved &= figuresShot(out, theme, finish(model.library().entry(sample.documents[5])));
        saved &= marginShot(hub, model, window, out, theme, finish(model.library().entry(sample.documents[3])));
        saved &= speedShots(hub, model, out, theme, finish(model.library().entry(sample.documents[3])));
        saved &= detailShots(out, theme, model, hub, window);
        saved &= pageDetailShots(out, theme, hub, model, finish(model.library().entry(sample.documents.back())));
    }
    if (only == QLatin1String("places")) return saved ? 0 : 1;
    // The reading panes: a book's overview and its contents, the companion's keys, a
    // document's section overview, and the end of a document with its takeaways.
    const auto book = finish(model.library().add(bookDocument()));
    const auto summarized = finish(model.library().entry(sample.documents[3]));
    for (const char* name : themeNames()) {
        const QString theme = QString::fromLatin1(name);
        AppearanceState::shared().setTheme(theme);
        saved &= bookShots(out, theme, hub, model, window, book.entry);
        auto tab = hub.model().tab(book.entry.document.id);
        if (tab) {
            tab->go(tab->position());
            tab->session().setKeysOpen(true);
        }
        wait(700);
        saved &= save(out, "companion-" + theme);
        if (tab) tab->session().setKeysOpen(false);
        if (summarized) finish(model.opening().open(*summarized, true));
        auto end = summarized ? hub.model().tab(summarized->document.id)
                              : nullptr;
        // The section overview of a document resumed in its second section.
        if (end) {
            ReaderSession& resumed = end->session();
            resumed.setSalience(summaryOf(resumed.plan()));
            const auto& sections = resumed.plan().sections;
            if (sections.size() > 1) resumed.go(sections[1].tokens.lower + 40);
            resumed.openOverview();
        }
        wait(900);
        saved &= save(out, "overview-" + theme);
        // A request about the document held back for credentials, told at the column's foot.
        if (summarized) {
            model.plans().holdSecrets({QStringLiteral("AWS key"), QStringLiteral("GitHub token")},
                              summarized->document.id);
            wait(700);
            saved &= save(out, "hold-" + theme);
            model.plans().setSecretHolds({});
            wait(500);
        }
        if (end) end->session().finishSection(end->session().plan().sections.back());
        wait(900);
        saved &= save(out, "end-" + theme);
        if (end) end->session().continueReading();
        wait(700);
        saved &= save(out, "finished-" + theme);
        if (end) end->session().startOver();
        hub.closeTab();
        hub.closeTab();
        wait(300);
    }
    return saved ? 0 : 1;
}
