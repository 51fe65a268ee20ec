#pragma once

#include "Model/Clock.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"
#include "hub/HubMotion.h"
#include "hub/KeyPress.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <future>
#include <memory>

class QKeyEvent;

namespace lumera {

class PaletteTitles;

// The hub's actions object: owns the hub model and the window, runs the reading tick,
// opens, closes and cycles tabs, moves between reader, library and setup, toggles panes and
// the palette, and takes the window's key, copy and mouse-down hooks. Main thread only.
class HubController : public QObject {
    Q_OBJECT

public:
    static constexpr int tickMilliseconds = 1000;

    explicit HubController(std::unique_ptr<QSettings> settings = std::make_unique<QSettings>(),
                           QObject* parent = nullptr);
    ~HubController() override;

    HubModel& model() { return model_; }
    const HubModel& model() const { return model_; }
    // Set once by the app model right after it makes the controller.
    void setApp(HubHost* app) { app_ = app; }
    HubHost* app() const { return app_; }
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The root view makes the window; the controller keeps it for the process's life.
    using WindowMaker = std::function<QWidget*(HubModel&, HubController&)>;
    void setWindowMaker(WindowMaker maker) { windowMaker_ = std::move(maker); }
    QWidget* hubWindow();
    QWidget* window() const { return window_; }
    // A file is being read to open in a tab: once the window has drawn itself, the faces a
    // new tab first shows are made ready while the file is read, once.
    void prepareForOpening();
    // Before the services it was given go: the window (whose views reach them) closes and is
    // deleted, the tick stops, and no tab's callbacks nor the controller reach them again.
    void detach();
    // The window made, shown, raised and activated.
    void bringForward();
    // The next bringForward shows the window without taking the focus: a launch in the
    // background leaves the reader in the program that started it.
    void showNextBehind() { nextBehind_ = true; }

    // The motion of the last change, for the views' animations.
    HubMotion motion() const { return motion_; }

    // Tabs.
    void open(LibraryEntry entry, int wpm, bool show,
              std::function<void(const LibraryEntry&)> onSave);
    void tabClosed(ReadingTab& tab);
    void closeTab();
    void cycleTabs(int step);
    bool resume();
    void saveTabs();
    void leaveReader();

    // Places.
    void showLibrary();
    void showSetup();
    void walk(int step);
    bool canVisit(const HubPlace& place) const;

    // Panes and palette.
    void toggleSidebar();
    void toggleCompanion();
    void togglePalette();
    void openPalette();
    void closePalette();

    // Window hooks; `point` is in the window content's coordinates, top-left origin.
    bool handleKey(const QKeyEvent& event);
    bool handleKey(const KeyPress& key);
    bool copySelection();
    void mouseDown(const QPointF& point);
    void windowDidResignKey();
    void tick();

    // The reader's keys.
    bool readerKey(const KeyPress& key, ReadingTab& tab);
    bool escapeReader(ReadingTab& tab);
    bool comingWhyKey(const KeyPress& key, MarginModel& margin);
    bool readerLetter(const KeyPress& key, ReadingTab& tab);
    bool overviewScreenKey(const KeyPress& key, ReadingTab& tab);
    bool pageScreenKey(const KeyPress& key, ReaderSession& session);
    bool recapKey(const KeyPress& key, ReaderSession& session);
    // The project page's keys.
    bool pageKey(const KeyPress& key, const ProjectListing& listing);
    // The guide on at the stored pace, or off.
    void toggleGuide(ReaderSession& session);
    void playIfSpeedReading(ReaderSession& session);

    // The library's titles made ready for the palette's search by a worker, begun as the
    // palette opens and kept while the list stays: no key waits while they are made, and
    // opening the palette again makes nothing.
    void prepareTitles();
    // The titles of the library as listed now, waited for while a worker makes them; none
    // without a library.
    std::shared_ptr<const PaletteTitles> paletteTitles();

signals:
    // Whoever gives the services says when their lists change; the views that read them follow.
    void libraryChanged();
    void projectsChanged();
    // The highlights' count, the setup progress or the chosen Claude Code program.
    void footChanged();

private:
    void setPlace(const HubPlace& place, HubMotion motion);
    bool windowIsKey() const;
    // Whether the stored guide preference is the timed pace.
    bool guideIsTimed() const;

    HubModel model_;
    HubHost* app_ = nullptr;
    Clock clock_ = systemClock();
    WindowMaker windowMaker_;
    QPointer<QWidget> window_;
    QTimer ticker_;
    std::weak_ptr<ReadingTab> ticked_;
    HubMotion motion_ = HubMotion::none;
    bool nextBehind_ = false;
    bool facesAsked_ = false; // prepareForOpening() came
    std::shared_future<std::shared_ptr<const PaletteTitles>> titles_;
    const void* titlesOf_ = nullptr; // the list they were made of, and its size
    std::size_t titlesSize_ = 0;
    QThreadPool titlesMaker_; // one worker; it is waited for as the controller goes
};

} // namespace lumera
