/*
 * Holds the hub window's state and tells views about changes through Qt signals, with assign() as
 * the shared compare, store and signal step. Navigation meets in setPlace(): go() first opens the
 * project in the sidebar tree, walk() first moves entries between past_ and future_, and both then
 * hand the new place over. setPlace() also resets what belonged to the page being left and tells
 * the tabs which of them is shown. The layout methods build on one another: foldsPanes() decides
 * the left column, that feeds the reading and detail desks, and these give the companion's width.
 * Last project, sort and notes share are written to the settings and read back by the constructor.
 */
#include "hub/HubModel.h"

#include "Library/Projects/SidebarTree.h"
#include "hub/HubLayout.h"
#include "margin/MarginDisplay.h"
#include "reader/ReaderSettings.h"

#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

const QString lastProjectKey = QStringLiteral("lastProject");
const QString sortKey = QStringLiteral("librarySort");
const QString notesShareKey = QStringLiteral("notesShare");
// Chrome kept beside the text column before the wide folded column fits: the folded
// column, gutters and the trailing pane's padding.
constexpr double wideChrome = 216 + 12 + 12 + 20 + 88;
constexpr double wideMargin = 320;

// A missing key reads as an empty string, which parses to the null id, so absent and malformed
// values both come back as none.
std::optional<QUuid> storedUuid(const QSettings& settings, const QString& key) {
    const QUuid id = QUuid::fromString(settings.value(key).toString());
    if (id.isNull())
        return std::nullopt;
    return id;
}

std::optional<double> storedShare(const QSettings& settings) {
    bool ok = false;
    const double share = settings.value(notesShareKey).toDouble(&ok);
    // The range test is negated as a whole so that NaN, which fails both comparisons, is turned
    // away too.
    if (!ok || !(share >= ReadingDesk::shares.lowerBound && share <= ReadingDesk::shares.upperBound))
        return std::nullopt;
    return share;
}

} // namespace

// Stands for "no project" where a Place needs an id. It is made afresh in each run, so it means
// nothing once stored; code that remembers or returns a project has to test for it first.
const QUuid& noProject() {
    static const QUuid id = QUuid::createUuid();
    return id;
}

// Members are initialised in the order the class declares them, so settings_ must stay declared
// ahead of the three fields read from it here. The hub starts at the placeholder place even when a
// last project was stored; libraryPlace() is what falls back to that one. An unknown sort name
// gives the default sort.
HubModel::HubModel(std::unique_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)),
      place_(Place::project(noProject())), back_(place_),
      lastProject_(storedUuid(*settings_, lastProjectKey)),
      sort_(LibrarySort::fromName(settings_->value(sortKey).toString()).value_or(LibrarySort())),
      notesShare_(storedShare(*settings_)) {}

HubModel::~HubModel() = default;

// The field is written before the signal goes out, so a slot that reads the model back sees the
// new value. The result says whether anything changed, which callers use to skip writing settings.
template <class T> bool HubModel::assign(T& field, const T& value, void (HubModel::*signal)()) {
    if (field == value)
        return false;
    field = value;
    emit(this->*signal)();
    return true;
}

void HubModel::setReadingFont(double size, std::optional<double> widestMeasure) {
    if (readingSize_ == size && widestMeasure_ == widestMeasure)
        return;
    readingSize_ = size;
    widestMeasure_ = widestMeasure;
    emit widthChanged();
}

// The lambda may hold `typography` by reference because that object is also the sender: the
// connection ends when either side is destroyed. The direct call at the end takes over the current
// values, since the signal reports later changes only.
void HubModel::followTypography(Typography& typography) {
    auto follow = [this, &typography] {
        setReadingFont(typography.readingSize(), typography.widths().widest);
    };
    connect(&typography, &Typography::changed, this, follow);
    follow();
}

// The size is stored as given and checked here, so zero, negative, infinite or NaN sizes lay out
// as the default size.
double HubModel::readingSize() const {
    return std::isfinite(readingSize_) && readingSize_ > 0 ? readingSize_
                                                           : Typography::defaultReadingSize;
}

double HubModel::measure() const {
    return Typography::measureFor(readingSize());
}

// Tabs.

void HubModel::appendTab(std::shared_ptr<ReadingTab> tab) {
    // Tabs mostly share the program's one display: it is followed once.
    connect(&tab->margin().display(), &MarginDisplay::showChanged, this,
            &HubModel::followMarginShow, Qt::UniqueConnection);
    // The move empties `tab`, so the connection above has to come first and what follows reaches
    // the tab through tabs_.
    tabs_.push_back(std::move(tab));
    // A tab opened where the hub already stands is shown from the start: its margin loads
    // and asks whether it may send now, not the next time the tab comes to the front.
    tabs_.back()->setShown(place_ == Place::tab(tabs_.back()->document()));
    emit tabsChanged();
}

void HubModel::followMarginShow() {
    if (place_.isTab()) emit panesChanged();
}

// An index past the end is ignored. The place is left alone: if it still names the removed
// document, currentTab() gives null from then on, so the caller has to move the hub elsewhere.
void HubModel::removeTab(std::size_t index) {
    if (index >= tabs_.size())
        return;
    tabs_.erase(tabs_.begin() + std::ptrdiff_t(index));
    emit tabsChanged();
}

std::shared_ptr<ReadingTab> HubModel::tab(const QUuid& document) const {
    for (const auto& tab : tabs_)
        if (tab->document() == document)
            return tab;
    return nullptr;
}

// Null also when the place names a document with no open tab, so isTab() alone does not promise a
// tab.
std::shared_ptr<ReadingTab> HubModel::currentTab() const {
    return place_.isTab() ? tab(place_.id) : nullptr;
}

// Places and history.

void HubModel::setPlace(const Place& place) {
    // A copy, because the steps below need to know where the hub came from after place_ is
    // overwritten.
    const Place old = place_;
    const bool changed = !(place_ == place);
    // From here on the code reads place_, not `place`: the argument may refer to back_ or a
    // history entry, which change further down.
    place_ = place;
    if (changed)
        tellShownTabs();
    // Runs even when the place is the same, so choosing the current place again still closes the
    // peek.
    setSidebarPeek(false);
    // Tabs and setup are passed over, so back_ stays on the last other place: going from project A
    // to one tab and then another leaves it at A.
    if (!old.isTab() && old.kind != Place::Kind::setup)
        back_ = old;
    // Choice, delete question, filter and drawn rows belong to the page just left; carried over,
    // they could apply to rows of another page.
    if (changed) {
        setPageChoice(PageChoice());
        setConfirmingDelete(false);
        setPageFilter(QString());
        shownRows_.reset();
        questionShown_ = false;
    }
    if (place_.isFolder())
        setLastProject(place_.projectID);
    else if (place_.isProject() && place_.id != noProject())
        setLastProject(place_.id);
    // walk() has already moved the entries itself; recording its step here would add it twice and
    // wipe the forward trail. place_ is already the new place when libraryPlace() runs: from setup
    // to a tab it answers from back_, while from setup to a real project it answers that project,
    // which appendToPast() then drops as equal to the present place.
    if (changed && !walking_) {
        // Leaving setup goes back to the library it came from, not to setup itself.
        appendToPast(old.kind == Place::Kind::setup ? libraryPlace() : old, place_);
        future_.clear();
        emit historyChanged();
    }
    // Last, so that observers see the history and resets that go with the new place.
    if (changed)
        emit placeChanged();
}

// Goes through all the tabs, so the one being left hears false as well as the new one hearing
// true.
void HubModel::tellShownTabs() {
    for (const auto& tab : tabs_)
        tab->setShown(place_ == Place::tab(tab->document()));
}

// Keeps the past free of steps that would lead nowhere: the present place, the empty starting
// place and a repeat of the latest entry. At 64 entries, one more pushes out the oldest.
void HubModel::appendToPast(const Place& entry, const Place& now) {
    if (entry == now || entry == Place::project(noProject()))
        return;
    if (!past_.empty() && past_.back() == entry)
        return;
    past_.push_back(entry);
    if (past_.size() > std::size_t(historyLimit))
        past_.erase(past_.begin());
}

void HubModel::go(const Place& place) {
    if (place.isProject() || place.isFolder()) {
        // Edits a copy and hands it to the setter, so treeChanged comes only if the project was
        // not open yet, and before placeChanged.
        QSet<QUuid> open = openProjects_;
        open.insert(place.isFolder() ? place.projectID : place.id);
        setOpenProjects(open);
    }
    setPlace(place);
}

// Only the sign of `step` counts: any negative value goes back one visitable entry, anything else
// forward one. Entries that canVisit refuses are dropped for good. With past A, B, C, the hub at D
// and C refused, B becomes the place, D goes to the future and A remains in the past.
void HubModel::walk(int step, const std::function<bool(const Place&)>& canVisit) {
    walking_ = true;
    std::vector<Place>& source = step < 0 ? past_ : future_;
    std::vector<Place>& destination = step < 0 ? future_ : past_;
    Place target = place_;
    while (!source.empty()) {
        const Place entry = source.back();
        source.pop_back();
        if (canVisit(entry)) {
            destination.push_back(place_);
            target = entry;
            break;
        }
    }
    // Sent even when no entry could be visited, as refused ones may have been removed. Slots run
    // here see the new history but still the old place; setPlace() then moves it, or keeps it
    // where no target was found.
    emit historyChanged();
    setPlace(target);
    walking_ = false;
}

// Tries the present place (for a tab, the one behind it), then back_ if it is a project, then the
// last project. From settings opened over a folder, back_ is a folder and is not taken, so the
// answer is normally that folder's project through lastProject_. With nothing known it is the
// placeholder place.
HubModel::Place HubModel::libraryPlace() const {
    const Place start = place_.isTab() ? back_ : place_;
    if (start.isFolder() || (start.isProject() && start.id != noProject()))
        return start;
    if (back_.isProject() && back_.id != noProject())
        return back_;
    return Place::project(lastProject_.value_or(noProject()));
}

std::optional<QUuid> HubModel::currentProject() const {
    const Place library = libraryPlace();
    if (library.isFolder())
        return library.projectID;
    if (library.isProject() && library.id != noProject())
        return library.id;
    return std::nullopt;
}

// The signal goes out before the setting is written, so slots should read lastProject() and not
// the stored key. Clearing removes the key, which the next start reads as none.
void HubModel::setLastProject(const std::optional<QUuid>& project) {
    if (!assign(lastProject_, project, &HubModel::lastProjectChanged))
        return;
    if (project)
        settings_->setValue(lastProjectKey, project->toString(QUuid::WithoutBraces).toUpper());
    else
        settings_->remove(lastProjectKey);
}

// Panes and palette.

void HubModel::setShowsSidebar(bool shows) {
    assign(showsSidebar_, shows, &HubModel::panesChanged);
}

void HubModel::setShowsCompanion(bool shows) {
    assign(showsCompanion_, shows, &HubModel::panesChanged);
}

void HubModel::setSidebarPeek(bool peek) {
    assign(sidebarPeek_, peek, &HubModel::panesChanged);
}

void HubModel::setPaletteOpen(bool open) {
    assign(paletteOpen_, open, &HubModel::paletteChanged);
}

void HubModel::togglePaletteOpen() {
    paletteOpen_ = !paletteOpen_;
    emit paletteChanged();
}

void HubModel::setPaletteProject(const std::optional<QUuid>& project) {
    assign(paletteProject_, project, &HubModel::paletteChanged);
}

// Renaming.

void HubModel::setRenaming(const std::optional<HubRenaming>& renaming) {
    assign(renaming_, renaming, &HubModel::renamingChanged);
}

void HubModel::setRenameDraft(const QString& draft) {
    assign(renameDraft_, draft, &HubModel::renamingChanged);
}

void HubModel::setRenamesOnPage(bool onPage) {
    assign(renamesOnPage_, onPage, &HubModel::renamingChanged);
}

// The target is set last, so that the signal announcing it finds the draft and flags ready. The
// frame is cleared because it described the previous name field.
void HubModel::startRenaming(const HubRenaming& target, const QString& draft) {
    setRenamesOnPage(false);
    setRenameDraft(draft);
    renameFrame_ = QRectF();
    setShowsSidebar(true);
    setRenaming(target);
}

void HubModel::startRenaming(const ProjectFolder& folder, const Project& project) {
    // A folder still carrying the untitled name starts with an empty field instead of that name as
    // text to delete.
    const QString draft = folder.name == Project::untitledFolder ? QString() : folder.name;
    startRenaming(HubRenaming::folder(folder.id), draft);
    QSet<QUuid> open = openProjects_;
    open.insert(project.id);
    setOpenProjects(open);
    // Unfolds the folders above the renamed one, leaving its own fold as it is: for C inside B
    // inside A, B and then A are unfolded. Working on a copy gives at most one signal for the
    // whole chain.
    QSet<QUuid> folded = foldedFolders_;
    std::optional<QUuid> parent = folder.parentID;
    // A chain that names a folder the project lacks stops there; the bound guards a cycle.
    for (std::size_t steps = 0; parent && steps <= project.folders.size(); ++steps) {
        folded.remove(*parent);
        const auto found = std::find_if(project.folders.begin(), project.folders.end(),
                                        [&](const ProjectFolder& f) { return f.id == *parent; });
        parent = found == project.folders.end() ? std::nullopt : found->parentID;
    }
    setFoldedFolders(folded);
}

// Confirmations and the rest.

void HubModel::setDeletingProject(const std::optional<Project>& project) {
    assign(deletingProject_, project, &HubModel::alertsChanged);
}

void HubModel::setForgettingDocument(const std::optional<LibrarySummary>& row) {
    assign(forgettingDocument_, row, &HubModel::alertsChanged);
}

void HubModel::setForgettingAlso(const std::optional<QString>& words) {
    assign(forgettingAlso_, words, &HubModel::alertsChanged);
}

void HubModel::setShowsHeadDetails(bool shows) {
    assign(showsHeadDetails_, shows, &HubModel::headDetailsChanged);
}

void HubModel::setOpenProjects(const QSet<QUuid>& projects) {
    assign(openProjects_, projects, &HubModel::treeChanged);
}

void HubModel::setFoldedFolders(const QSet<QUuid>& folders) {
    assign(foldedFolders_, folders, &HubModel::treeChanged);
}

void HubModel::setPageChoice(const PageChoice& choice) {
    // Compared before the assignment, after which the two would always match. A pending delete
    // question was asked about the old rows, so it is withdrawn when they change, but kept when
    // another part of the choice does.
    const bool sameRows = pageChoice_.chosen == choice.chosen;
    assign(pageChoice_, choice, &HubModel::pageChanged);
    if (!sameRows)
        setConfirmingDelete(false);
}

// Stores without a signal, so a view can report its rows while drawing without setting off another
// update. An empty list means a page drawn with no rows, unlike none.
void HubModel::setShownRows(const std::optional<std::vector<QUuid>>& rows) {
    shownRows_ = rows;
}

void HubModel::setConfirmingDelete(bool confirming) {
    assign(confirmingDelete_, confirming, &HubModel::pageChanged);
}

void HubModel::setPageFilter(const QString& filter) {
    assign(pageFilter_, filter, &HubModel::pageChanged);
}

// Written even when the sort is unchanged, which also replaces a missing or unknown stored name
// with a valid one.
void HubModel::setSort(LibrarySort sort) {
    assign(sort_, sort, &HubModel::sortChanged);
    settings_->setValue(sortKey, sort_.name());
}

void HubModel::setWindowWidth(double width) {
    assign(windowWidth_, width, &HubModel::widthChanged);
}

void HubModel::setNotesShare(const std::optional<double>& share) {
    if (!assign(notesShare_, share, &HubModel::notesShareChanged))
        return;
    if (share)
        settings_->setValue(notesShareKey, *share);
    else
        settings_->remove(notesShareKey);
}

// Widths and folds.

bool HubModel::settingOn(const char* key) const {
    // A key that was never stored counts as on.
    return settings_->value(QLatin1String(key), true).toBool();
}

bool HubModel::showsSidebarColumn() const {
    return showsSidebar_ && place_.kind != Place::Kind::setup;
}

// The overview is not among the folding screens, so the panes stay unfolded there even with the
// setting on.
bool HubModel::foldsPanes() const {
    if (!settingOn("foldPanes"))
        return false;
    const auto tab = currentTab();
    if (!tab)
        return false;
    const ReaderSession::Screen screen = tab->session().screen();
    return screen == ReaderSession::Screen::speed || screen == ReaderSession::Screen::previously ||
           screen == ReaderSession::Screen::page;
}

bool HubModel::overviewShown() const {
    const auto tab = currentTab();
    return tab && tab->session().screen() == ReaderSession::Screen::overview;
}

bool HubModel::pageAlone() const {
    const auto tab = currentTab();
    return tab && tab->session().screen() == ReaderSession::Screen::page &&
           tab->margin().display().show() == MarginShow::off;
}

bool HubModel::readsWithClaude() const {
    return ReaderSettings::readsWithClaude(*settings_);
}

// The fixed parts come to 348, so a text column of 560 needs a window of 560 + 320 + 348 = 1228
// and fits the first window's 1232, while a column of 570 needs 1238 and gets the narrow one.
bool HubModel::wideFoldedColumn() const {
    return readsWithClaude() && windowWidth_ - wideChrome >= measure() + wideMargin;
}

double HubModel::foldedWidth() const {
    return wideFoldedColumn() ? HubLayout::foldedWide : HubLayout::foldedNarrow;
}

double HubModel::leftColumn(bool folded) const {
    // The peeking sidebar takes the folded column's place: the page moves over beside it.
    if (folded)
        return sidebarPeek_ ? std::max(foldedWidth(), SidebarTree::width(windowWidth_)) : foldedWidth();
    return showsSidebarColumn() ? SidebarTree::width(windowWidth_) : bareLeft;
}

// The share is a parameter, so a layout can be worked out for a share that is not the stored one.
ReadingDesk HubModel::readingDesk(const std::optional<double>& share) const {
    const bool folded = foldsPanes();
    return ReadingDesk(windowWidth_, leftColumn(folded), measure(), widestMeasure_, share,
                       folded);
}

// Turns a landing position into a share without storing it. Its inputs must stay the same as those
// of readingDesk(), or the share would be worked out for a different layout.
double HubModel::notesShare(double landingAt) const {
    const bool folded = foldsPanes();
    return ReadingDesk::share(landingAt, windowWidth_, leftColumn(folded), measure(),
                              widestMeasure_, folded);
}

DetailDesk HubModel::detailDesk() const {
    // Asks the setting and not foldsPanes(), which is false on the overview: the reader's desk
    // built here is the one for a folding screen, while leftColumn(false) gives the unfolded
    // column of the overview itself.
    const bool folded = settingOn("foldPanes");
    const double readerLeft = leftColumn(folded);
    const ReadingDesk reader(windowWidth_, readerLeft, measure(), widestMeasure_, notesShare_,
                             folded);
    return DetailDesk(windowWidth_, leftColumn(false), reader, readerLeft, folded);
}

// On a tab the companion follows the screen and the margin, and showsCompanion_ has no say. That
// flag counts on the settings place alone, together with a window at least 1100 wide.
bool HubModel::showsCompanionColumn() const {
    if (place_.isTab()) {
        if (overviewShown())
            return detailDesk().beside > 0;
        return !pageAlone();
    }
    return place_.kind == Place::Kind::settings && showsCompanion_ &&
           windowWidth_ >= settingsCompanionWidth;
}

double HubModel::companionWidth() const {
    if (overviewShown())
        return detailDesk().column();
    // Covers a place naming a tab that is not open, too, as there is then no session to lay out.
    if (!place_.isTab() || !currentTab())
        return companionOffTab;
    return readingDesk(notesShare_).column();
}

} // namespace lumera
