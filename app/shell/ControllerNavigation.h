/*
 * Declares the HubNavigation that is backed by the real hub controller, so that its callers depend
 * on the interface and not on the controller.
 */
#pragma once

#include "hub/HubNavigation.h"

namespace lumera {

class HubController;

// The hub controller as the app model reaches it: its open tabs, its places, projects and
// renames.
class ControllerNavigation : public HubNavigation {
public:
    // The controller is kept by reference and must outlive this object.
    explicit ControllerNavigation(HubController& hub);
    ~ControllerNavigation() override;

    // The pointers are borrowed from the hub, in the order of its tabs, and should not be kept
    // beyond the life of a tab.
    std::vector<ReaderTab*> tabs() const override;
    // Takes over the entry and the save callback, and returns the hub's tab for that document,
    // which the hub still owns.
    ReaderTab* open(LibraryEntry entry, int wpm, bool show, ReaderTab::Save onSave) override;

    HubPlace place() const override;
    void go(const HubPlace& place) override;
    std::optional<QUuid> currentProject() const override;
    std::optional<QUuid> lastProject() const override;
    void setLastProject(const std::optional<QUuid>& project) override;

    QSet<QUuid> openProjects() const override;
    void setOpenProjects(const QSet<QUuid>& projects) override;
    QSet<QUuid> foldedFolders() const override;
    void setFoldedFolders(const QSet<QUuid>& folders) override;
    void setShowsSidebar(bool shows) override;

    std::optional<HubRenaming> renaming() const override;
    QString renameDraft() const override;
    // Ends the rename without saving anything; whoever wants the draft reads it with
    // renameDraft().
    void endRename() override;
    void startRenaming(const HubRenaming& target, const QString& draft) override;
    void setRenamesOnPage(bool onPage) override;

    void showLibrary() override;
    void showSettings() override;
    void showSetup() override;

private:
    HubController& hub;
};

} // namespace lumera
