#pragma once

#include <QWidget>
#include <functional>

class QMenu;

namespace lumera {

class HubBarButton;
class HubBarMenu;
class HubController;
class HubModel;
class HubTabStrip;
class WindowDragArea;

// The window's own controls at the top left: the sidebar toggle, Back and Forward. Nothing
// shows on the setup place.
class HubChrome : public QWidget {
    Q_OBJECT
public:
    HubChrome(HubModel& model, HubController& actions, QWidget* parent = nullptr);

    // The chrome's texts, with Ctrl+ key hints.
    static QString sidebarLabel();
    static QString backLabel();
    static QString forwardLabel();

private:
    void follow();

    HubModel& model;
    HubBarButton* sidebar;
    HubBarButton* back;
    HubBarButton* forward;
};

// The bar along the top of the main column: the tab strip while tabs are open (not in
// setup) and the More menu of the current place; empty parts of the bar move the window.
class HubSheetBar : public QWidget {
    Q_OBJECT
public:
    HubSheetBar(HubModel& model, HubController& actions, QWidget* parent = nullptr);

    void setInset(double inset);
    // Whether the tab strip shows: tabs open and not the setup place.
    static bool showsTabs(bool hasTabs, bool setup);
    // The items of the More menu for the current place: the document menu on a tab of a
    // listed document, the project or folder menu on the page of one that still exists;
    // none elsewhere.
    static std::function<void(QMenu&)> moreMenu(HubModel& model, HubController& actions);
    // Whether the current place has a More menu, without making it.
    static bool hasMore(const HubModel& model, HubController& actions);
    HubBarMenu* more() const { return moreButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr double gap = 4;      // between the tab strip and the More menu
    static constexpr double trailing = 10; // keeps the menu off the column's edge
    void follow();

    HubModel& model;
    HubController& actions;
    WindowDragArea* drag;
    HubTabStrip* strip;
    HubBarMenu* moreButton;
    double inset = 0;
};

} // namespace lumera
