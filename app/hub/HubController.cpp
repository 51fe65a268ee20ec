/*
 * Keeps one hub window and one hub model in step: commands arrive as calls or key presses, and
 * nearly all end in a change to the model, with the motion stored beforehand for views to animate
 * by. Documents live as reading tabs that the model lists by document id, and the current place
 * says which of them, if any, is being read. Library data, new tabs and deletions come through the
 * host pointer, which may be null before it is set and after detach(), so code here tests it
 * before use. Palette titles are built on a worker and handed back through a shared future.
 */
#include "hub/HubController.h"

#include "hub/PaletteTitles.h"
#include "hub/TabFaces.h"
#include "style/FirstPaint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace lumera {

HubController::HubController(std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), model_(std::move(settings)) {
    ticker_.setInterval(tickMilliseconds);
    connect(&ticker_, &QTimer::timeout, this, &HubController::tick);
    // First of the receivers: a title may change in place, which the list's address and size
    // do not show.
    connect(this, &HubController::libraryChanged, this, [this] { titles_ = {}; });
    // With one thread, title lists are made in the order they were asked for, so a new list waits
    // behind one that is still being made.
    titlesMaker_.setMaxThreadCount(1);
}

void HubController::prepareTitles() {
    if (!app_) return;
    const std::vector<LibrarySummary>& library = app_->libraryItems();
    // A future that is still valid for the same list is kept, whether or not the worker has
    // finished it.
    if (titles_.valid() && titlesOf_ == library.data() && titlesSize_ == library.size()) return;
    // The titles are copied out here, on the calling thread, so the worker never reads the
    // library, which may change meanwhile.
    std::vector<QString> titles;
    titles.reserve(library.size());
    for (const LibrarySummary& row : library)
        titles.push_back(row.title);
    // Held by a shared pointer because the pool's callable must be copyable and a promise can only
    // be moved.
    auto made = std::make_shared<std::promise<std::shared_ptr<const PaletteTitles>>>();
    titles_ = made->get_future().share();
    // The address is kept only to be compared on the next call; it is never read through.
    titlesOf_ = library.data();
    titlesSize_ = library.size();
    // A worker of its own: the shared pool's may all wait on the store's queue.
    titlesMaker_.start([made, titles = std::move(titles)] {
        try {
            made->set_value(std::make_shared<const PaletteTitles>(titles));
        } catch (...) {
            // An exception must not leave the pool's thread. It is stored in the future instead,
            // and get() in paletteTitles() throws it again on the thread that asks.
            made->set_exception(std::current_exception());
        }
    });
}

std::shared_ptr<const PaletteTitles> HubController::paletteTitles() {
    prepareTitles();
    // Blocks until the worker is done if the titles are not ready. The future is invalid only when
    // there is no host and nothing was made earlier.
    return titles_.valid() ? titles_.get() : nullptr;
}

// The window's views hold the hub model: it goes before the model does.
HubController::~HubController() {
    // The pointer turns null by itself when the window is deleted, so after detach() this deletes
    // nothing.
    delete window_.data();
}

// The order matters: the tick stops first, then the window goes while the model and host its views
// use still exist. Clearing the maker keeps hubWindow() from making another window, and clearing
// the host turns off whatever needs it. The tabs stay in the model, but without callbacks into the
// services.
void HubController::detach() {
    ticker_.stop();
    if (QWidget* window = window_.data()) {
        window->hide(); // saves the frame while the settings are still here
        delete window;
    }
    windowMaker_ = nullptr;
    app_ = nullptr;
    for (const auto& tab : model_.tabs()) {
        tab->setOnSave(nullptr);
        tab->onClose = nullptr;
    }
}

void HubController::setPlace(const HubPlace& place, HubMotion motion) {
    // Stored before the model changes, so a view that follows the change at once already reads the
    // right motion.
    motion_ = motion;
    model_.setPlace(place);
}

// The window.

QWidget* HubController::hubWindow() {
    // Makes the window on the first call and returns the same one afterwards; null when there is
    // neither a window nor a maker. Callers must allow for null.
    if (window_ || !windowMaker_)
        return window_;
    window_ = windowMaker_(model_, *this);
    // The tick runs for the rest of the process once there is a window to read in.
    ticker_.start();
    // Covers prepareForOpening() having come before there was a window. If it comes later, that
    // method schedules the work itself, so the faces are asked for once either way.
    if (facesAsked_) afterFirstPaint(window_, &TabFaces::prepare);
    return window_;
}

void HubController::prepareForOpening() {
    // Without a window yet, the window asks for them as it is made (it is made once).
    if (!std::exchange(facesAsked_, true) && window_)
        afterFirstPaint(window_, &TabFaces::prepare);
}

void HubController::bringForward() {
    QWidget* window = hubWindow();
    if (!window)
        return;
    if (std::exchange(nextBehind_, false)) {
        // The attribute is set only around this one show(), and raise and activate are skipped.
        // The flag was cleared as it was read, so the next call takes the focus as usual.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool HubController::windowIsKey() const {
    return window_ && window_->isActiveWindow() &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void HubController::tick() {
    const auto current = model_.currentTab();
    const auto last = ticked_.lock();
    const Date now = clock_();
    // Reading time of a tab that is no longer current is flushed at the first tick after the
    // change: going from A to B, the next tick flushes A and then ticks B. The tab is remembered
    // weakly, so a tab already destroyed is passed over and not kept alive.
    if (last && last != current)
        last->session().readingTime().flushPendingRead(now);
    ticked_ = current;
    if (current)
        current->session().readingTime().tick(windowIsKey(), now);
}

// Tabs.

void HubController::open(LibraryEntry entry, int wpm, bool show,
                         std::function<void(const LibraryEntry&)> onSave) {
    // Read first, because the entry is moved into the new tab below.
    const QUuid id = entry.document.id;
    std::shared_ptr<ReadingTab> tab = model_.tab(id);
    const bool isNew = !tab;
    if (isNew) {
        // Only a new tab needs the host; a document that is already open is still brought to the
        // front without it, and its given entry, pace and save callback are not used.
        if (!app_)
            return;
        tab = app_->makeTab(std::move(entry), wpm);
        if (!tab)
            return;
        tab->setOnSave(std::move(onSave));
        tab->session().setOverviewEnabled(true);
        tab->session().openOverview();
        // The tab owns this callback, so a strong pointer to the tab inside it would keep the tab
        // alive for good. Both pointers are tested when it runs, as either object may be gone.
        QPointer<HubController> controller(this);
        std::weak_ptr<ReadingTab> weak = tab;
        tab->onClose = [controller, weak] {
            const auto alive = weak.lock();
            if (controller && alive)
                controller->tabClosed(*alive);
        };
    }
    // For a new tab the place names its id before the list holds it, so whatever follows the place
    // at once may not find the tab yet.
    setPlace(HubPlace::tab(id), HubMotion::open);
    if (isNew)
        model_.appendTab(tab);
    if (show) {
        bringForward();
        playIfSpeedReading(tab->session());
    }
}

// A speed-read tab brought forward reads on where it stopped.
void HubController::playIfSpeedReading(ReaderSession& session) {
    if (session.style() == ReaderSession::Style::speed &&
        session.phase() == ReaderSession::Phase::reading)
        session.speedReading().play();
}

void HubController::tabClosed(ReadingTab& closed) {
    const auto& tabs = model_.tabs();
    // Found by identity. A tab that has already left the list is not found, so closing it again
    // does nothing.
    const auto found = std::find_if(tabs.begin(), tabs.end(),
                                    [&](const auto& tab) { return tab.get() == &closed; });
    if (found == tabs.end())
        return;
    const std::size_t index = std::size_t(found - tabs.begin());
    // The close callback that runs this is still on the stack: release it, and the
    // tab with it, once the event loop is back.
    std::shared_ptr<ReadingTab> closing = *found;
    QTimer::singleShot(0, [closing] { closing->onClose = nullptr; });
    model_.removeTab(index);
    // Closing a tab in the background leaves the reader where they are.
    if (model_.place() != HubPlace::tab(closed.document()))
        return;
    // After the removal the same index holds the right-hand neighbour. With A, B, C open, closing
    // B (index 1) leaves A, C and goes to C; closing C (index 2) goes to the last one left, B;
    // closing the only tab goes to the library.
    const auto& left = model_.tabs();
    HubPlace next = model_.libraryPlace();
    if (index < left.size())
        next = HubPlace::tab(left[index]->document());
    else if (!left.empty())
        next = HubPlace::tab(left.back()->document());
    setPlace(next, HubMotion::none);
}

void HubController::closeTab() {
    const auto current = model_.currentTab();
    QWidget* key = QApplication::activeWindow();
    // The tab closes only when the hub window is the active one, or when there is neither an
    // active window nor a hub window. If another window is active, that one closes and the tab
    // stays; with a hub window that is not active and no other active, nothing happens.
    if (current && (key == window_ || (!key && !window_))) {
        current->close();
        return;
    }
    if (key)
        key->close();
}

void HubController::cycleTabs(int step) {
    const auto& tabs = model_.tabs();
    if (tabs.empty())
        return;
    const auto count = std::ptrdiff_t(tabs.size());
    const auto current = model_.currentTab();
    const auto found = std::find(tabs.begin(), tabs.end(), current);
    // Used when no tab is current: forward starts at the first tab, backward at the last.
    std::ptrdiff_t target = step > 0 ? 0 : count - 1;
    if (current && found != tabs.end())
        target = (((found - tabs.begin()) + step) % count + count) % count;
    setPlace(HubPlace::tab(tabs[std::size_t(target)]->document()), HubMotion::quick);
}

bool HubController::resume() {
    // Prefers the current tab, then the last in the list. False means there is no tab to go back
    // to, and the window is not shown.
    std::shared_ptr<ReadingTab> tab = model_.currentTab();
    if (!tab && !model_.tabs().empty())
        tab = model_.tabs().back();
    if (!tab)
        return false;
    setPlace(HubPlace::tab(tab->document()), HubMotion::none);
    bringForward();
    playIfSpeedReading(tab->session());
    return true;
}

void HubController::saveTabs() {
    // A copy: saving may run callbacks that touch the list.
    const auto tabs = model_.tabs();
    for (const auto& tab : tabs)
        tab->save();
}

void HubController::leaveReader() {
    const auto tab = model_.currentTab();
    if (!tab)
        return;
    ReaderSession& session = tab->session();
    session.speedReading().pause();
    // Leaving takes two steps in a document with several sections: from the page to its overview,
    // then from the overview to the library. With one section, or with the overview off, it goes
    // straight to the library.
    if (session.screen() == ReaderSession::Screen::page && session.overviewEnabled() &&
        session.plan().sections.size() > 1) {
        session.openOverview();
        return;
    }
    setPlace(model_.libraryPlace(), HubMotion::settle);
}

// Places.

void HubController::showLibrary() {
    // Only a tab or setup is left for the library; a project page stays as it is and the window
    // just comes forward.
    if (model_.place().isTab())
        setPlace(model_.libraryPlace(), HubMotion::none);
    if (model_.place().kind == HubPlace::Kind::setup)
        setPlace(model_.libraryPlace(), HubMotion::none);
    bringForward();
}

void HubController::showSetup() {
    QSettings& settings = model_.settings();
    // A finished setup starts again from its first step, while an unfinished one keeps the step it
    // had stored. This is written before the place changes, so the page finds it in time.
    if (settings.value(QStringLiteral("setupDone"), false).toBool())
        settings.setValue(QStringLiteral("setupStep"), QStringLiteral("welcome"));
    setPlace(HubPlace::setup(), HubMotion::none);
    bringForward();
}

void HubController::walk(int step) {
    // The model changes the place itself here, so the motion is set by hand instead of through
    // setPlace(). The test passed along tells the model which places still exist.
    motion_ = HubMotion::none;
    model_.walk(step, [this](const HubPlace& place) { return canVisit(place); });
}

bool HubController::canVisit(const HubPlace& place) const {
    switch (place.kind) {
    case HubPlace::Kind::project: {
        if (!app_)
            return false;
        const auto& projects = app_->projects();
        return std::any_of(projects.begin(), projects.end(),
                           [&](const Project& project) { return project.id == place.id; });
    }
    case HubPlace::Kind::tab: return model_.tab(place.id) != nullptr;
    default: return true;
    }
}

// Panes and palette.

void HubController::toggleSidebar() {
    // While the panes are folded only the temporary peek flips, and the reader's own sidebar
    // setting is left for when they unfold.
    if (model_.foldsPanes()) {
        motion_ = HubMotion::quick;
        model_.setSidebarPeek(!model_.sidebarPeek());
        return;
    }
    const bool shown = model_.showsSidebar();
    motion_ = shown ? HubMotion::close : HubMotion::open;
    model_.setShowsSidebar(!shown);
}

void HubController::toggleCompanion() {
    const auto tab = model_.currentTab();
    // On a page the margin takes the companion's part, so the companion's setting stays unchanged.
    if (tab && tab->session().screen() == ReaderSession::Screen::page) {
        tab->margin().toggleMargin();
        return;
    }
    const bool shown = model_.showsCompanion();
    motion_ = shown ? HubMotion::close : HubMotion::open;
    model_.setShowsCompanion(!shown);
}

void HubController::togglePalette() {
    model_.togglePaletteOpen();
}

void HubController::openPalette() {
    model_.setPaletteOpen(true);
}

void HubController::closePalette() {
    model_.setPaletteOpen(false);
}

// Window hooks.

bool HubController::handleKey(const QKeyEvent& event) {
    return handleKey(KeyPress::fromEvent(event));
}

bool HubController::handleKey(const KeyPress& key) {
    // True means the key was used up here. An open palette comes first, so typing in it never
    // reaches the reader or a project page.
    if (model_.paletteOpen())
        return false;
    if (const auto tab = model_.currentTab())
        return readerKey(key, *tab);
    // Setup keeps its own keys; Escape leaves it for the library.
    if (model_.place().kind == HubPlace::Kind::setup) {
        if (key.key != KeyPress::Key::escape)
            return false;
        setPlace(model_.libraryPlace(), HubMotion::none);
        return true;
    }
    if (!app_)
        return false;
    // A page no view has drawn takes no keys.
    if (!model_.shownRows())
        return false;
    const auto listing = app_->listing(model_.place());
    return listing && pageKey(key, *listing);
}

bool HubController::copySelection() {
    const auto tab = model_.currentTab();
    return tab && tab->session().highlights().copySelection();
}

void HubController::mouseDown(const QPointF& point) {
    // A press inside the name field belongs to the editing; a press elsewhere ends the renaming.
    if (!model_.renaming() || model_.renameFrame().contains(point))
        return;
    if (app_)
        app_->endRenaming(true);
}

void HubController::windowDidResignKey() {
    if (const auto tab = model_.currentTab())
        tab->session().speedReading().pause();
}

// The project page's keys.

bool HubController::pageKey(const KeyPress& key, const ProjectListing& listing) {
    // The listing's rows that are on screen, in the order drawn.
    const std::vector<QUuid> ids = listing.rowIDs();
    const QSet<QUuid> listed(ids.begin(), ids.end());
    std::vector<QUuid> rows;
    // Read without a test because handleKey() has already turned away a page with no shown rows;
    // another caller must check the same. If the listing holds A, B, C and the view drew C, A, the
    // rows are C, A.
    for (const QUuid& id : *model_.shownRows())
        if (listed.contains(id))
            rows.push_back(id);
    if (key.hasCommandKey) {
        if (key.letter != QStringLiteral("a") || rows.empty())
            return false;
        // Built from nothing, so it replaces the earlier choice and takes in only rows that are on
        // screen.
        PageChoice all;
        all.chooseAll(rows);
        motion_ = HubMotion::quick;
        model_.setPageChoice(all);
        return true;
    }
    // Comes before the ordinary keys, so Enter answers the question and does not open a document.
    if (model_.confirmingDelete()) {
        if (key.key == KeyPress::Key::escape) {
            model_.setConfirmingDelete(false);
            return true;
        }
        if (key.key == KeyPress::Key::enter) {
            // Nothing is deleted before the reader has seen the question.
            if (!model_.questionShown())
                return true;
            motion_ = HubMotion::quick;
            if (app_)
                app_->deleteChosen();
            return true;
        }
        return false;
    }
    const QSet<QUuid>& chosen = model_.pageChoice().chosen;
    switch (key.key) {
    case KeyPress::Key::escape:
        if (chosen.isEmpty())
            return false;
        motion_ = HubMotion::quick;
        model_.setPageChoice(PageChoice());
        return true;
    case KeyPress::Key::enter:
        // One chosen row opens; with none chosen the listing's next item does. With two or more
        // nothing opens, yet the key is still used up.
        if (app_ && chosen.size() == 1)
            app_->open(*chosen.begin());
        else if (const auto next = listing.next(); app_ && chosen.isEmpty() && next)
            app_->openSummary(next->summary);
        return true;
    case KeyPress::Key::deleteKey:
        if (chosen.isEmpty())
            return false;
        // Only raises the question; the deletion itself waits for Enter in the branch above.
        model_.setConfirmingDelete(true);
        return true;
    case KeyPress::Key::up:
    case KeyPress::Key::down: {
        if (rows.empty())
            return false;
        // The choice is changed in a copy and handed back whole, so the model sees a single
        // change.
        PageChoice moved = model_.pageChoice();
        moved.move(key.key == KeyPress::Key::up ? -1 : 1, rows);
        motion_ = HubMotion::quick;
        model_.setPageChoice(moved);
        return true;
    }
    default: return false;
    }
}

} // namespace lumera
