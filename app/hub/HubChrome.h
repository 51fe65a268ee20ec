#pragma once

#include <QWidget>

namespace lumera {

class HubBarButton;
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
// setup); empty parts of the bar move the window.
class HubSheetBar : public QWidget {
    Q_OBJECT
public:
    HubSheetBar(HubModel& model, HubController& actions, QWidget* parent = nullptr);

    void setInset(double inset);
    // Whether the tab strip shows: tabs open and not the setup place.
    static bool showsTabs(bool hasTabs, bool setup);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();

    HubModel& model;
    WindowDragArea* drag;
    HubTabStrip* strip;
    double inset = 0;
};

} // namespace lumera
