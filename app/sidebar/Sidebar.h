#pragma once

#include <QWidget>

class QLabel;

namespace lumera {

class AccountRow;
class SearchBox;
class SidebarFootRow;
class TopBarButton;
class SidebarHost;
class SidebarIconButton;
class SidebarTreeModel;
class SidebarTreeView;

// The left column of the hub window: the search box and the Highlights button, the
// "Projects" tree, and at its foot the setup progress and the account row. It keeps no
// state of its own: it shows the host and acts through it.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(SidebarHost& host, QWidget* parent = nullptr);
    ~Sidebar() override;

    SidebarTreeView* tree() const { return treeView; }
    SidebarTreeModel& model() const { return *treeModel; }
    TopBarButton* highlightsButton() const { return highlights; }
    SidebarFootRow* setupRow() const { return setup; }
    SidebarFootRow* updateRow() const { return update; }
    AccountRow* accountRow() const { return account; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followPlace();
    void followFoot();

    SidebarHost& host;
    SidebarTreeModel* treeModel;
    SearchBox* search;
    TopBarButton* highlights;
    SidebarIconButton* newProject;
    SidebarTreeView* treeView;
    SidebarFootRow* setup;
    SidebarFootRow* update;
    AccountRow* account;
};

} // namespace lumera
