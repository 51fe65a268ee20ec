#pragma once

#include <QWidget>

namespace lumera {

class HubController;
class HubModel;
class HubSidebarHost;
class Sidebar;

// The sidebar over the page while the side panes fold for reading: a sidebar of its own, on
// the peek colour, made when the peek opens and gone when it closes. It comes and goes by
// fading while it moves 8 points from or to the left.
class SidebarPeek : public QWidget {
    Q_OBJECT
public:
    static constexpr int slide = 8;

    // `root` is the hub's root view, where the window looks for a rename's frame.
    SidebarPeek(HubModel& model, HubController& actions, QWidget* root);

    Sidebar* sidebar() const { return sidebar_; }
    // Shows it at its place, fading in from the left.
    void arrive();
    // Fades out, moving left, then deletes itself; it takes no input meanwhile.
    void leave();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HubSidebarHost* host_;
    Sidebar* sidebar_;
};

} // namespace lumera
