#pragma once

#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubModel.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

// What the sidebar and the project page ask of the hub alike, answered once for both: the
// room's own host interface `Room` declares these with the same signatures, and the hub's
// host of each room derives from this to implement them.
template <class Room>
class HubRoomHost : public Room {
public:
    // Frames are kept in `view`'s coordinates, where the window's mouse-down check looks.
    HubRoomHost(HubModel& model, HubController& actions, QWidget* view, QObject* parent)
        : Room(parent), model(model), actions(actions), view(view) {}

    const std::vector<Project>& projects() const override {
        static const std::vector<Project> none;
        return actions.app() ? actions.app()->projects() : none;
    }

    void goToProject(const QUuid& project) override { model.go(HubPlace::project(project)); }
    void goToFolder(const QUuid& folder, const QUuid& project) override {
        model.go(HubPlace::folder(folder, project));
    }
    void newFolder(const QUuid& project, const std::optional<QUuid>& parent) override {
        if (HubHost* app = actions.app()) app->newFolder(project, parent);
    }
    void chooseFilesToAdd(const QUuid& project, const std::optional<QUuid>& folder) override {
        if (HubHost* app = actions.app()) app->chooseFilesToAdd(project, folder);
    }
    QMenu* emptyMenu(QWidget* parent) override { return new HubMenu(parent); }

    void moveRows(const QStringList& lines, const QUuid& project,
                  const std::optional<QUuid>& folder) override {
        if (HubHost* app = actions.app()) app->moveDropped(lines, project, folder);
    }
    void importFile(const QString& path, const QUuid& project,
                    const std::optional<QUuid>& folder) override {
        if (HubHost* app = actions.app()) app->add({path}, project, folder);
    }
    void dropOnProject(const QUrl& url, const QUuid& project) override {
        if (HubHost* app = actions.app()) app->receiveDrop({url}, project);
    }

    QString renameDraft() const override { return model.renameDraft(); }
    void setRenameDraft(const QString& draft) override { model.setRenameDraft(draft); }
    void setRenameFrame(const QRectF& global) override {
        if (!view) return;
        model.setRenameFrame(QRectF(view->mapFromGlobal(global.topLeft().toPoint()), global.size()));
    }
    void endRenaming(bool commit) override {
        if (HubHost* app = actions.app()) app->endRenaming(commit);
    }

protected:
    HubModel& model;
    HubController& actions;
    QPointer<QWidget> view;
};

} // namespace lumera
