#pragma once

#include <QWidget>

class QLabel;

namespace lumera {

class HubAccountRow;
class HubSearchBox;
class HubSidebarRow;
class HubTopButton;
class SidebarHost;
class SidebarIconButton;
class SidebarTreeModel;
class SidebarTreeView;

// The left column of the hub window: the search box and the Highlights button, the
// "Projects" tree, and at its foot the setup progress and the account row. It keeps no
// state of its own: it shows the host and acts through it.
class HubSidebar : public QWidget {
    Q_OBJECT
public:
    explicit HubSidebar(SidebarHost& host, QWidget* parent = nullptr);
    ~HubSidebar() override;

    SidebarTreeView* tree() const { return treeView; }
    SidebarTreeModel& model() const { return *treeModel; }
    HubTopButton* highlightsButton() const { return highlights; }
    HubSidebarRow* setupRow() const { return setup; }
    HubSidebarRow* updateRow() const { return update; }
    HubAccountRow* accountRow() const { return account; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPlace();
    void followFoot();

    SidebarHost& host;
    SidebarTreeModel* treeModel;
    HubSearchBox* search;
    HubTopButton* highlights;
    SidebarIconButton* newProject;
    SidebarTreeView* treeView;
    HubSidebarRow* setup;
    HubSidebarRow* update;
    HubAccountRow* account;
};

} // namespace lumera
