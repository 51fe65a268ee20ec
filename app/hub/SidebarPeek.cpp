#include "hub/SidebarPeek.h"

#include "hub/HubSidebarHost.h"
#include "sidebar/Sidebar.h"
#include "style/Motion.h"
#include "style/OpacityTransition.h"
#include "style/Palette.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace lumera {

namespace {

// Moves the peek between its place and `slide` to the left of it as the motion runs.
void slideFrom(QWidget* peek, double from, double to) {
    QPointer<QWidget> moving(peek);
    const int y = peek->y();
    Motion::play(
        peek, Motion::quick,
        [moving, from, to, y](double progress) {
            if (moving) moving->move(int(from + (to - from) * progress), y);
        },
        true);
}

} // namespace

SidebarPeek::SidebarPeek(HubModel& model, HubController& actions, QWidget* root) : QWidget(root) {
    setObjectName(QStringLiteral("HubSidebarPeek"));
    // The host goes before the sidebar, as in the sidebar column: a name field leaving the
    // screen then finds no rename to keep.
    host_ = new HubSidebarHost(model, actions, root);
    host_->setParent(this);
    sidebar_ = new Sidebar(*host_, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sidebar_);
}

void SidebarPeek::arrive() {
    const int to = x();
    move(to - slide, y());
    show();
    slideFrom(this, to - slide, to);
    OpacityTransition::in(this);
}

void SidebarPeek::leave() {
    slideFrom(this, x(), x() - slide);
    OpacityTransition::out(this);
}

void SidebarPeek::paintEvent(QPaintEvent*) {
    // The sidebar draws its own trailing hairline over this.
    QPainter(this).fillRect(rect(), Palette::color(Palette::peek));
}

} // namespace lumera
