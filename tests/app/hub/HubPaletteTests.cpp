#include "reader/GuideState.h"
#include "FakeApp.h"
#include "HubTestSupport.h"
#include "Library/StoredDocumentSupport.h"
#include "hub/HubPalette.h"
#include "hub/HubPaletteView.h"
#include "hub/PaletteTitles.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <atomic>
#include <thread>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using lumera::testing::document;
using lumera::testing::paragraph;
using Group = HubPalette::Item::Group;

namespace {

// A real library of a few documents, listed newest first as the library list shows them.
struct HubPaletteRows : ::testing::Test {
    QTemporaryDir folder;
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    HubPalette palette{hub};

    HubPaletteRows() {
        app.library = LibraryStore::inDirectory(folder.path());
        hub.setApp(&app);
    }

    QUuid add(const QString& title, const QString& text, double created = 1000) {
        Document made = document(title, {paragraph("b1", text)}, Date{created});
        app.store().save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        app.items = app.store().summaries();
        app.projectList = app.store().projects();
        emit hub.libraryChanged();
        return made.id;
    }

    // The rows once the library search for the current text has answered.
    std::vector<HubPalette::Item> settled() {
        palette.items();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !palette.searching(); }, 30000));
        return palette.items();
    }

    static QStringList titles(const std::vector<HubPalette::Item>& rows,
                              std::optional<Group> only = std::nullopt) {
        QStringList out;
        for (const auto& row : rows)
            if (!only || row.group == *only)
                out << row.title;
        return out;
    }
    QStringList titles(std::optional<Group> only = std::nullopt) { return titles(settled(), only); }
};

TEST_F(HubPaletteRows, SpacesAreAnEmptyQuery) {
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("Doc %1").arg(i), "words", 1000 + i);
    const QStringList empty = titles();
    palette.setQuery("   \n");
    EXPECT_EQ(titles(), empty);
    // Five documents without a query, between the actions and the places.
    EXPECT_EQ(titles(Group::documents).size(), HubPalette::documentsShown);
    EXPECT_EQ(titles(Group::actions), (QStringList{"Import File…", "New Project", "Import Folder…"}));
    EXPECT_EQ(titles(Group::places).front(), QStringLiteral("Highlights"));
    EXPECT_EQ(titles(Group::places).back(), QStringLiteral("Set up"));
}

TEST_F(HubPaletteRows, ReadingRowsFollowTheCurrentTab) {
    hub.open(app.tabs.entry(), 300, false, {});
    ReaderSession& session = app.tabs.made.back()->session();
    EXPECT_EQ(titles(Group::actions), (QStringList{"Import File…", "New Project", "Import Folder…",
                                                   "Resume Reading", "Speed Read", "Guide",
                                                   "Read Aloud"}));
    session.guide().setPace(GuideState::Pace::steps);
    session.readAloud().setReadingAloud(true);
    EXPECT_EQ(titles(Group::actions).mid(4), (QStringList{"Speed Read", "Guide Off",
                                                          "Stop Reading Aloud"}));
    session.setStyle(ReaderSession::Style::speed);
    EXPECT_EQ(titles(Group::actions).mid(4), QStringList{"Back to Page"});

    hub.model().setPlace(projectPlace());
    EXPECT_EQ(titles(Group::actions).mid(3), QStringList{"Resume Reading"});
    const auto rows = settled();
    EXPECT_EQ(rows[3].keys, QStringLiteral("Ctrl+Alt+L"));
}

TEST_F(HubPaletteRows, OnlyTitlesAreSearchedForActionsAndPlaces) {
    struct Case {
        QString query;
        QStringList actions;
    };
    for (const Case& c : std::vector<Case>{{"import", {"Import File…", "Import Folder…"}},
                                           {"IMPORT f", {"Import File…", "Import Folder…"}},
                                           {"Ctrl+O", {}},
                                           {"open", {}}}) {
        palette.setQuery(c.query);
        EXPECT_EQ(titles(Group::actions), c.actions) << c.query.toStdString();
    }
    palette.setQuery("sett");
    EXPECT_EQ(titles(Group::places), QStringList{"Settings…"});
}

TEST_F(HubPaletteRows, SearchMatchesComeFirstAndEachDocumentOnce) {
    add("Tomato Soup", "A recipe with onions.", 1000);
    add("Garden Notes", "The tomatoes ripened late this year.", 2000);
    add("Bread", "Flour and water.", 3000);
    palette.setQuery("tomato");
    // Before the search answers, the title matches stand alone.
    EXPECT_EQ(titles(palette.items(), Group::documents), QStringList{"Tomato Soup"});
    const QStringList found = titles(Group::documents);
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains("Garden Notes"));
    EXPECT_TRUE(found.contains("Tomato Soup"));
    // The title counts ten times the body: the title match leads.
    EXPECT_EQ(found.front(), QStringLiteral("Tomato Soup"));
}

// Typing on narrows the title matches of the text before; deleting, or typing a text that
// does not hold the last one, looks through the whole library again.
TEST_F(HubPaletteRows, TitleMatchesFollowTypingOnAndBack) {
    for (const char* title : {"River notes", "Riverbank walk", "Salt RIVER", "Tomato soup"})
        add(QString::fromUtf8(title), "plain canvas");
    struct Step {
        QString query;
        QStringList documents;
    };
    const std::vector<Step> steps{
        {"riv", {"River notes", "Riverbank walk", "Salt RIVER"}},
        {"rive", {"River notes", "Riverbank walk", "Salt RIVER"}},
        {"river n", {"River notes"}},
        {"riv", {"River notes", "Riverbank walk", "Salt RIVER"}},
        {"t riv", {"Salt RIVER"}},
        {"to", {"Tomato soup"}},
        {"xyz", {}},
        {"o", {"River notes", "Tomato soup"}},
    };
    for (const Step& step : steps) {
        palette.setQuery(step.query);
        QStringList found = titles(Group::documents);
        found.sort();
        EXPECT_EQ(found, step.documents) << step.query.toStdString();
    }
}

// Titles holding the typed words lead at once, ranked; the documents' text is searched only
// for a word of three characters or more while the titles leave room, and its matches come
// after the titles.
TEST_F(HubPaletteRows, TitlesLeadAtOnceAndTheTextIsSearchedOnlyWhenItCanAddRows) {
    add("Kayak trips", "paddles", 1000);
    add("Kayaks", "boats", 2000);
    add("Harbour log", "a kayak passed the harbour", 3000);
    add("Mika", "notes", 4000);
    struct Case {
        QString query;
        QStringList atOnce;  // before any search answers
        bool searches;
        QStringList settled; // once it has
    };
    const std::vector<Case> cases{
        // A word's beginning in a title, the shorter title first, then titles holding the
        // letters anywhere; two letters never search the text.
        {"ka", {"Kayaks", "Kayak trips", "Mika"}, false, {"Kayaks", "Kayak trips", "Mika"}},
        {"K", {"Kayaks", "Kayak trips", "Mika"}, false, {"Kayaks", "Kayak trips", "Mika"}},
        {"kayak", {"Kayaks", "Kayak trips"}, true, {"Kayaks", "Kayak trips", "Harbour log"}},
        {"harb", {"Harbour log"}, true, {"Harbour log"}},
        {"trips kay", {"Kayak trips"}, true, {"Kayak trips"}},
        {"paddles", {}, true, {"Kayak trips"}},
    };
    for (const Case& c : cases) {
        palette.setQuery(c.query);
        EXPECT_EQ(titles(palette.items(), Group::documents), c.atOnce) << c.query.toStdString();
        EXPECT_EQ(palette.searching(), c.searches) << c.query.toStdString();
        EXPECT_EQ(titles(Group::documents), c.settled) << c.query.toStdString();
    }
}

TEST_F(HubPaletteRows, TitlesThatFillTheListLeaveTheTextUnsearched) {
    for (int i = 0; i < 9; ++i)
        add(QStringLiteral("Harbour %1").arg(i), "gulls", 1000 + i);
    add("Boats", "the harbour at dawn", 2000);
    palette.setQuery("harbour");
    const QStringList shown = titles(palette.items(), Group::documents);
    EXPECT_FALSE(palette.searching());
    ASSERT_EQ(shown.size(), HubPalette::documentsFound);
    EXPECT_FALSE(shown.contains("Boats"));
}

TEST_F(HubPaletteRows, NoMoreThanEightDocuments) {
    for (int i = 0; i < 12; ++i)
        add(QStringLiteral("Chapter %1").arg(i), "common words", 1000 + i);
    palette.setQuery("chapter");
    EXPECT_EQ(titles(Group::documents).size(), HubPalette::documentsFound);
}

TEST_F(HubPaletteRows, DocumentRowsSayWhereTheyComeFromAndHowFarTheyAreRead) {
    const QUuid id = add("Essay", "words words", 1000);
    palette.setQuery("essay");
    const auto rows = settled();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [](const auto& r) { return r.group == Group::documents; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->id, id.toString(QUuid::WithoutBraces));
    EXPECT_EQ(row->detail, app.projectList.front().name + QStringLiteral(" \u00B7 Pasted"));
    EXPECT_EQ(row->symbol, HubPalette::symbol(app.items.front().source));
    row->run();
    EXPECT_EQ(app.calls.back(), QStringLiteral("open %1 1").arg(id.toString()));
}

TEST_F(HubPaletteRows, AddModeOffersOnlyWhatTheProjectLacks) {
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("Doc %1").arg(i), "words", 1000 + i);
    const Project target = app.store().createProject("Target", 3, Date{5});
    const QUuid inside = app.items.front().id;
    app.store().moveDocument(inside, target.id, std::nullopt);
    app.projectList = app.store().projects();
    hub.model().setPaletteProject(target.id);

    const auto rows = settled();
    EXPECT_EQ(rows.front().title, QStringLiteral("Import File…"));
    EXPECT_TRUE(rows.front().keys.isEmpty());
    EXPECT_EQ(titles(rows, Group::places), QStringList());
    EXPECT_EQ(titles(rows, Group::actions), QStringList{"Import File…"});
    EXPECT_EQ(titles(rows, Group::documents).size(), HubPalette::documentsShownWhenAdding);
    for (const auto& row : rows)
        EXPECT_NE(row.id, inside.toString(QUuid::WithoutBraces));
    EXPECT_EQ(palette.prompt(), QStringLiteral("Add to Target"));
    EXPECT_EQ(palette.returnHint(), QStringLiteral("add"));
    EXPECT_EQ(palette.footer(), QStringLiteral("Opens nothing, sends nothing"));

    rows[1].run();
    EXPECT_TRUE(app.calls.back().startsWith("move "));
    EXPECT_TRUE(app.calls.back().endsWith(target.id.toString() + " -")); // its top level

    // A target that is gone turns the palette back to search or run.
    hub.model().setPaletteProject(QUuid::createUuid());
    EXPECT_EQ(palette.prompt(), QStringLiteral("Search or run"));
    EXPECT_EQ(palette.footer(), QStringLiteral("Documents match title and text"));
}

TEST_F(HubPaletteRows, TheSelectionWrapsAndTypingStartsItOver) {
    hub.openPalette();
    const int count = int(settled().size());
    palette.selectPrevious();
    EXPECT_EQ(palette.selected(), count - 1);
    palette.selectNext();
    EXPECT_EQ(palette.selected(), 0);
    palette.selectNext();
    palette.selectNext();
    palette.setQuery("i");
    EXPECT_EQ(palette.selected(), 0);

    palette.setQuery("no such thing anywhere");
    settled();
    palette.selectNext();
    EXPECT_EQ(palette.selected(), 0);
    EXPECT_FALSE(palette.runSelected()); // "No match": the palette stays open
    EXPECT_TRUE(hub.model().paletteOpen());

    palette.setQuery("new project");
    settled();
    EXPECT_TRUE(palette.runSelected());
    EXPECT_FALSE(hub.model().paletteOpen());
    EXPECT_EQ(app.calls.back(), QStringLiteral("newProject"));
}

// The titles are made as a palette opens and kept for the next one while the list stays.
TEST_F(HubPaletteRows, TitlesAreMadeOnceForTheListAndAgainWhenItChanges) {
    add("Kayak trips", "paddles");
    const std::shared_ptr<const PaletteTitles> first = hub.paletteTitles();
    ASSERT_TRUE(first);
    HubPalette reopened(hub);
    reopened.setQuery("kayak");
    EXPECT_EQ(titles(reopened.items(), Group::documents), QStringList{"Kayak trips"});
    EXPECT_EQ(hub.paletteTitles(), first);
    add("Harbour log", "gulls");
    const std::shared_ptr<const PaletteTitles> second = hub.paletteTitles();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->size(), 2u);
}

// The palette's view over the same library, with the heights its list is given.
struct HubPaletteShown : HubPaletteRows {
    struct Heights : QObject {
        std::vector<int> seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Resize) seen.push_back(static_cast<QWidget*>(watched)->height());
            return false;
        }
    };
    HubPaletteView view{hub};
    QListView* list = nullptr;
    QLineEdit* field = nullptr;
    Heights heights;

    HubPaletteShown() {
        add("Kayak trips", "paddles", 1000);
        add("Harbour log", "a kayak passed the harbour", 2000);
        view.resize(900, 700);
        view.show();
        list = view.findChild<QListView*>();
        field = view.findChild<QLineEdit*>();
        list->installEventFilter(&heights);
    }
    QStringList lines() const {
        QStringList shown;
        for (int line = 0; line < list->model()->rowCount(); ++line)
            shown << list->model()->index(line, 0).data().toString();
        return shown;
    }
    // What "kayak" shows: one title holds it, the other document's text does.
    static QStringList titleRows() { return {"Documents", "Kayak trips"}; }
    static QStringList allRows() { return {"Documents", "Kayak trips", "Harbour log"}; }
};

// The titles alone would show one document; the text's search adds the second. The list is
// sized once, for both, rather than for one and then again for two.
TEST_F(HubPaletteShown, RowsASearchAddsToAreShownOnceTheyAreKnown) {
    const QStringList before = lines();
    heights.seen.clear();
    field->setText("kayak");
    EXPECT_EQ(lines(), before); // what was shown stays while the search runs
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == allRows(); }, 30000));
    QTest::qWait(HubPaletteView::searchWaitMost * 2);
    EXPECT_EQ(lines(), allRows());
    EXPECT_EQ(heights.seen.size(), 1u);
}

// Once the card is in place, rows that change in a card of the same size are drawn alone: not
// the card, its shadows, the backdrop and the window behind with them.
TEST_F(HubPaletteShown, RowsThatChangeInACardOfTheSameSizeAreDrawnAlone) {
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } overlay, rows;
    field->setText("tr");
    QTest::qWait(600); // the entrance has ended and all is drawn
    ASSERT_EQ(lines(), (QStringList{"Documents", "Kayak trips"}));
    view.installEventFilter(&overlay);
    list->viewport()->installEventFilter(&rows);
    field->setText("lo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.count > 0; }, 30000));
    QTest::qWait(100);
    EXPECT_EQ(lines(), (QStringList{"Documents", "Harbour log"}));
    EXPECT_EQ(overlay.count, 0);
}

// A search slower than a moment leaves the title matches shown meanwhile; its answer follows.
TEST_F(HubPaletteShown, ASlowSearchLeavesTheTitleMatchesShownMeanwhile) {
    std::atomic<bool> holding = false, release = false;
    std::thread busy([&] {
        app.store().withDatabase([&](LibraryDatabase&) {
            holding = true;
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return 0;
        });
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    heights.seen.clear();
    field->setText("kayak");
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == titleRows(); }, 30000));
    EXPECT_TRUE(view.palette().searching());
    release = true;
    busy.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines() == allRows(); }, 30000));
    EXPECT_EQ(heights.seen.size(), 2u);
}

TEST(HubPaletteSearchFailure, IsReportedAndLeavesTheTitleMatches) {
    ScratchSettings scratch;
    FakeApp app;
    // The library's folder is a plain file, so the store cannot open.
    QTemporaryDir folder;
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    app.library = std::make_unique<LibraryStore>(folder.filePath("blocker/library.sqlite"));
    LibrarySummary row;
    row.id = QUuid::createUuid();
    row.title = QStringLiteral("Kept by its title");
    app.items = {row};
    HubController hub(scratch.open());
    hub.setApp(&app);
    HubPalette palette(hub);
    palette.setQuery("title");
    palette.items();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !palette.searching(); }, 30000));
    EXPECT_EQ(app.reports.size(), 1);
    QStringList documents;
    for (const auto& item : palette.items())
        if (item.group == Group::documents)
            documents << item.title;
    EXPECT_EQ(documents, QStringList{"Kept by its title"});
    EXPECT_EQ(app.reports.size(), 1); // the answer is kept: not searched again
}

TEST(PaletteSearchQueue, SearchesOnlyTheLatestTextTypedWhileOneRuns) {
    QTemporaryDir folder;
    auto store = LibraryStore::inDirectory(folder.path());
    PaletteSearch search([&] { return store.get(); }, {});
    QStringList answered;
    QObject::connect(&search, &PaletteSearch::answered, [&](const QString& t) { answered << t; });
    EXPECT_EQ(search.found("a", 8), std::nullopt);
    EXPECT_EQ(search.found("ab", 8), std::nullopt);
    EXPECT_EQ(search.found("abc", 8), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() == 2; }, 30000));
    EXPECT_EQ(answered, (QStringList{"a", "abc"}));
    EXPECT_TRUE(search.found("abc", 8).has_value());
    EXPECT_FALSE(search.found("ab", 8).has_value()); // skipped, so asked now
    EXPECT_TRUE(search.searching());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.searching(); }, 30000));
    search.clear();
    EXPECT_FALSE(search.found("abc", 8).has_value());
}

// An answer cut at a few ids serves as many or fewer; asking for more searches again, unless
// the answer held every match.
TEST(PaletteSearchQueue, AnAnswerServesAsManyIdsAsItWasAskedFor) {
    QTemporaryDir folder;
    auto store = LibraryStore::inDirectory(folder.path());
    for (int i = 0; i < 3; ++i)
        store->save(LibraryEntry{document(QStringLiteral("Harbour %1").arg(i),
                                          {paragraph("b1", "boats")}),
                                 0, std::nullopt, std::nullopt});
    PaletteSearch search([&] { return store.get(); }, {});
    auto settled = [&](const QString& text, int most) {
        search.found(text, most);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !search.searching(); }, 30000));
        return search.found(text, most);
    };
    ASSERT_EQ(settled("harbour", 2)->size(), 2u);
    EXPECT_EQ(search.found("harbour", 1)->size(), 1u);
    EXPECT_FALSE(search.found("harbour", 5).has_value()); // cut at 2: asked again
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search.searching(); }, 30000));
    ASSERT_TRUE(search.found("harbour", 5).has_value());
    EXPECT_EQ(search.found("harbour", 5)->size(), 3u);
    // Fewer than asked for is every match: no new search for more.
    const auto all = search.found("harbour", 50);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), 3u);
    EXPECT_FALSE(search.searching());
}

} // namespace
