#pragma once

// What the app model asks of the hub window and of its reading tabs. The hub's controller
// and the reading sessions stand behind these two interfaces, so the app model never
// reaches into their views.

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/SourceFreshness.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Store/ReadRule.h"
#include "Model/SectionPlan.h"
#include "Pages/Citations/PageFreshness.h"
#include "hub/HubPlace.h"
#include "margin/MarginTask.h"

#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// One open reading tab, named by its document's id.
class ReaderTab {
public:
    using Save = std::function<void(const LibraryEntry&)>;
    using Read = std::function<void(const ReadProgress&, const std::vector<TokenRange>&)>;
    using Mark = std::function<void(const TokenRange&, const std::vector<TokenRange>&)>;

    virtual ~ReaderTab() = default;

    virtual const LibraryEntry& item() const = 0;
    virtual void setItem(const LibraryEntry& item) = 0;
    QUuid document() const { return item().document.id; }

    virtual void setSectionReads(std::vector<SectionRead> reads) = 0;
    virtual void setHighlights(std::vector<Highlight> highlights) = 0;
    virtual void setPlanPending(bool pending) = 0;
    // Clears the pending mark; a plan is stored in the tab's document and saved.
    virtual void receiveSectionPlan(const std::optional<SectionPlan>& plan) = 0;
    // The reader lets held text go: what was held back for credentials is asked again.
    virtual void releaseHeld() = 0;

    virtual void setOnSave(Save onSave) = 0;
    virtual const Save& onSave() const = 0;
    virtual void setOnRead(Read onRead) = 0;
    virtual void setOnMark(Mark onMark) = 0;

    // Writes the position into the entry and runs the save action.
    virtual void save() = 0;
    // Stops the tab's work, saves through the save action when one is set, leaves the hub.
    virtual void close() = 0;

    virtual int position() const = 0;
    virtual bool showsOverview() const = 0;
    // Back on the page at `token`, overview and recap closed.
    virtual void go(int token) = 0;
    virtual void goToToken(int token) = 0;
    virtual void goToBlock(int block) = 0;
    // The highlight's first token in the tab's reading plan.
    virtual std::optional<int> token(const Highlight& highlight) const = 0;
    // Shows a claim of the page in the source pane; false when the page has no such claim.
    virtual bool showClaim(const QString& claimID) = 0;

    // What the page's claims cite, as last checked; the tab's observers hear of a new value
    // only when it differs.
    virtual const std::optional<PageFreshness>& freshness() const = 0;
    virtual void setFreshness(std::optional<PageFreshness> freshness) = 0;
    virtual void setSourceState(std::optional<SourceFreshness::State> state) = 0;

    // Stops the work of the tab's margin before the library changes under it, its working
    // threads left as not answered; hands back the tasks it stopped, to be waited for.
    virtual std::vector<MarginTask> stopMargin() { return {}; }
    // Reads the margin's threads again once the library changed.
    virtual void reloadMargin() {}
};

// An inline rename under way.
struct HubRenaming {
    enum class Kind { project, folder };
    Kind kind = Kind::project;
    QUuid id;
    friend bool operator==(const HubRenaming&, const HubRenaming&) = default;
};

// The hub window's controller and model, as the app model uses them.
class HubAccess {
public:
    virtual ~HubAccess() = default;

    // In tab order.
    virtual std::vector<ReaderTab*> tabs() const = 0;
    // Reuses the tab of the entry's document or makes one with `onSave`; the place becomes
    // that tab. With `show` the window comes to the front.
    virtual ReaderTab* open(const LibraryEntry& entry, int wpm, bool show,
                            ReaderTab::Save onSave) = 0;

    virtual HubPlace place() const = 0;
    // Changes the place and keeps the back and forward history.
    virtual void go(const HubPlace& place) = 0;
    // The project whose page or folder the hub shows.
    virtual std::optional<QUuid> currentProject() const = 0;
    virtual std::optional<QUuid> lastProject() const = 0;
    virtual void setLastProject(const std::optional<QUuid>& project) = 0;

    virtual QSet<QUuid> openProjects() const = 0;
    virtual void setOpenProjects(const QSet<QUuid>& projects) = 0;
    virtual QSet<QUuid> foldedFolders() const = 0;
    virtual void setFoldedFolders(const QSet<QUuid>& folders) = 0;
    virtual void setShowsSidebar(bool shows) = 0;

    virtual std::optional<HubRenaming> renaming() const = 0;
    virtual QString renameDraft() const = 0;
    // Clears the rename, its page flag and its frame; the draft stays.
    virtual void endRename() = 0;
    virtual void startRenaming(const HubRenaming& target, const QString& draft) = 0;
    virtual void setRenamesOnPage(bool onPage) = 0;

    // Leaves a tab or setup for the library place and brings the window forward.
    virtual void showLibrary() = 0;
    // The settings place, the window forward.
    virtual void showSettings() = 0;
    // Setup in the hub window, the window forward.
    virtual void showSetup() = 0;
};

} // namespace lumera
