#pragma once

// What the app model asks of the hub window. The hub's controller stands behind it, and
// each open tab behind the ReaderTab it hands out, so the app model never reaches into
// their views.

#include "Library/Store/LibraryEntry.h"
#include "hub/HubPlace.h"
#include "hub/HubRenaming.h"
#include "hub/ReaderTab.h"

#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// The hub window's controller and model, as the app model uses them.
class HubNavigation {
public:
    virtual ~HubNavigation() = default;

    // In tab order.
    virtual std::vector<ReaderTab*> tabs() const = 0;
    // Reuses the tab of the entry's document or makes one with `onSave`; the place becomes
    // that tab. With `show` the window comes to the front. A new tab keeps the entry itself:
    // a long book's blocks take megabytes.
    virtual ReaderTab* open(LibraryEntry entry, int wpm, bool show,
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
