#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Library/Projects/Project.h"
#include "Reading/DetailDesk.h"
#include "Reading/ReadingDesk.h"
#include "hub/HubPlace.h"
#include "hub/HubRenaming.h"
#include "hub/ReadingTab.h"
#include "project/LibrarySort.h"
#include "project/PageChoice.h"
#include "style/Typography.h"

#include <QObject>
#include <QRectF>
#include <QSet>
#include <QSettings>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The state of the hub window: open tabs, the place shown with its history, the panes and
// their widths, the palette, the inline rename, the confirmations and the project page's
// selection. Main thread only; each setter signals only when the value changed, and the
// fields with a rule (place, lastProject, pageChoice, notesShare, sort) run it on every
// assignment.
class HubModel : public QObject {
    Q_OBJECT

public:
    using Place = HubPlace;


    static constexpr int historyLimit = 64;
    static constexpr double firstWindowWidth = 1232;
    static constexpr double settingsCompanionWidth = 1100;
    static constexpr double bareLeft = 12;
    static constexpr double companionOffTab = 264;

    // Settings are read from and written to `settings`; the app passes the user's.
    explicit HubModel(std::unique_ptr<QSettings> settings = std::make_unique<QSettings>(),
                      QObject* parent = nullptr);
    ~HubModel() override;

    QSettings& settings() const { return *settings_; }

    // The reading font's size and its widest line; the app has the model follow the
    // reader's typography settings.
    void setReadingFont(double size, std::optional<double> widestMeasure);
    void followTypography(Typography& typography);
    double readingSize() const;
    // The text column for the reading size.
    double measure() const;

    // Tabs, in tab order; only the hub controller adds and removes them.
    const std::vector<std::shared_ptr<ReadingTab>>& tabs() const { return tabs_; }
    void appendTab(std::shared_ptr<ReadingTab> tab);
    void removeTab(std::size_t index);
    // The first tab whose document has this id.
    std::shared_ptr<ReadingTab> tab(const QUuid& document) const;
    // The tab the place names; none elsewhere.
    std::shared_ptr<ReadingTab> currentTab() const;

    // Places and history.
    const Place& place() const { return place_; }
    void setPlace(const Place& place);
    const Place& back() const { return back_; }
    const std::vector<Place>& past() const { return past_; }
    const std::vector<Place>& future() const { return future_; }
    bool walking() const { return walking_; }
    void go(const Place& place);
    void walk(int step, const std::function<bool(const Place&)>& canVisit);
    Place libraryPlace() const;
    std::optional<QUuid> currentProject() const;
    const std::optional<QUuid>& lastProject() const { return lastProject_; }
    void setLastProject(const std::optional<QUuid>& project);

    // Panes.
    bool showsSidebar() const { return showsSidebar_; }
    void setShowsSidebar(bool shows);
    bool showsCompanion() const { return showsCompanion_; }
    void setShowsCompanion(bool shows);
    bool sidebarPeek() const { return sidebarPeek_; }
    void setSidebarPeek(bool peek);

    // Palette.
    bool paletteOpen() const { return paletteOpen_; }
    void setPaletteOpen(bool open);
    // Flips the palette and signals even when nothing else changed.
    void togglePaletteOpen();
    const std::optional<QUuid>& paletteProject() const { return paletteProject_; }
    void setPaletteProject(const std::optional<QUuid>& project);

    // Inline rename.
    const std::optional<HubRenaming>& renaming() const { return renaming_; }
    void setRenaming(const std::optional<HubRenaming>& renaming);
    const QString& renameDraft() const { return renameDraft_; }
    void setRenameDraft(const QString& draft);
    // The name field's frame in the window's content, top-left origin; null when unknown.
    QRectF renameFrame() const { return renameFrame_; }
    void setRenameFrame(const QRectF& frame) { renameFrame_ = frame; }
    bool renamesOnPage() const { return renamesOnPage_; }
    void setRenamesOnPage(bool onPage);
    void startRenaming(const HubRenaming& target, const QString& draft);
    void startRenaming(const ProjectFolder& folder, const Project& project);

    // Confirmations.
    const std::optional<Project>& deletingProject() const { return deletingProject_; }
    void setDeletingProject(const std::optional<Project>& project);
    const std::optional<LibrarySummary>& forgettingDocument() const { return forgettingDocument_; }
    void setForgettingDocument(const std::optional<LibrarySummary>& row);
    const std::optional<QString>& forgettingAlso() const { return forgettingAlso_; }
    void setForgettingAlso(const std::optional<QString>& words);

    bool showsHeadDetails() const { return showsHeadDetails_; }
    void setShowsHeadDetails(bool shows);

    // The sidebar tree.
    const QSet<QUuid>& openProjects() const { return openProjects_; }
    void setOpenProjects(const QSet<QUuid>& projects);
    const QSet<QUuid>& foldedFolders() const { return foldedFolders_; }
    void setFoldedFolders(const QSet<QUuid>& folders);

    // The project page.
    const PageChoice& pageChoice() const { return pageChoice_; }
    void setPageChoice(const PageChoice& choice);
    bool confirmingDelete() const { return confirmingDelete_; }
    void setConfirmingDelete(bool confirming);
    const QString& pageFilter() const { return pageFilter_; }
    void setPageFilter(const QString& filter);
    // The rows the page view last drew for this place, in order; none until a view draws
    // them. The page's keys act only on these, so nothing unseen is chosen or deleted.
    const std::optional<std::vector<QUuid>>& shownRows() const { return shownRows_; }
    void setShownRows(const std::optional<std::vector<QUuid>>& rows);
    // Whether the delete question is on screen now; Return deletes only while it is.
    bool questionShown() const { return questionShown_; }
    void setQuestionShown(bool shown) { questionShown_ = shown; }

    LibrarySort sort() const { return sort_; }
    void setSort(LibrarySort sort);

    // Only the root view reports the width.
    double windowWidth() const { return windowWidth_; }
    void setWindowWidth(double width);
    const std::optional<double>& notesShare() const { return notesShare_; }
    void setNotesShare(const std::optional<double>& share);

    // Widths and folds, worked out again at every read.
    bool showsSidebarColumn() const;
    bool foldsPanes() const;
    bool overviewShown() const;
    // The shown tab's page with its margin hidden: the page takes the margin's room.
    bool pageAlone() const;
    // The stored "readWithClaude" setting, on when none is stored.
    bool readsWithClaude() const;
    // The shown tab's screen moved (page, overview, speed reading, ...): the folds and what
    // floats over the centre column depend on it. Told by whoever watches the session.
    void noteScreenChanged() { emit screenChanged(); }
    bool wideFoldedColumn() const;
    // The folded column's width: wide when the key ideas fit in it, else the narrow rail.
    double foldedWidth() const;
    // What lies left of the page: the sidebar, or the left margin without it; while the panes
    // fold, the folded column, or the peeking sidebar where that is wider.
    double leftColumn(bool folded) const;
    ReadingDesk readingDesk(const std::optional<double>& share) const;
    double notesShare(double landingAt) const;
    DetailDesk detailDesk() const;
    bool showsCompanionColumn() const;
    double companionWidth() const;

signals:
    void tabsChanged();
    void placeChanged();
    void historyChanged();
    void lastProjectChanged();
    void panesChanged();
    void screenChanged();
    void paletteChanged();
    void renamingChanged();
    void alertsChanged();
    void headDetailsChanged();
    void treeChanged();
    void pageChanged();
    void sortChanged();
    void widthChanged();
    void notesShareChanged();

private:
    template <class T> bool assign(T& field, const T& value, void (HubModel::*signal)());
    bool settingOn(const char* key) const;
    void tellShownTabs();
    // The margin was shown or hidden: on a tab the companion column comes or goes with it.
    void followMarginShow();
    void appendToPast(const Place& entry, const Place& now);

    std::unique_ptr<QSettings> settings_;
    double readingSize_ = Typography::defaultReadingSize;
    std::optional<double> widestMeasure_;

    std::vector<std::shared_ptr<ReadingTab>> tabs_;
    Place place_;
    Place back_;
    std::vector<Place> past_;
    std::vector<Place> future_;
    bool walking_ = false;
    bool showsSidebar_ = true;
    bool showsCompanion_ = true;
    bool sidebarPeek_ = false;
    bool paletteOpen_ = false;
    std::optional<QUuid> paletteProject_;
    std::optional<HubRenaming> renaming_;
    QString renameDraft_;
    QRectF renameFrame_;
    bool renamesOnPage_ = false;
    std::optional<Project> deletingProject_;
    std::optional<LibrarySummary> forgettingDocument_;
    std::optional<QString> forgettingAlso_;
    bool showsHeadDetails_ = false;
    QSet<QUuid> openProjects_;
    QSet<QUuid> foldedFolders_;
    PageChoice pageChoice_;
    bool confirmingDelete_ = false;
    QString pageFilter_;
    std::optional<std::vector<QUuid>> shownRows_;
    bool questionShown_ = false;
    std::optional<QUuid> lastProject_;
    LibrarySort sort_;
    double windowWidth_ = firstWindowWidth;
    std::optional<double> notesShare_;
};

} // namespace lumera
