#include "hub/HubChrome.h"

#include "hub/HubBarButton.h"
#include "hub/HubController.h"
#include "hub/HubLayout.h"
#include "hub/HubModel.h"
#include "hub/HubTabStrip.h"
#include "hub/ShareRing.h"

#include <QHBoxLayout>
#include <QShortcut>

namespace lumera {

HubChrome::HubChrome(HubModel& model, HubController& actions, QWidget* parent)
    : QWidget(parent), model(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(int(HubLayout::chromeLeading), 0, 0, 0);
    row->setSpacing(2);
    sidebar = new HubBarButton(QStringLiteral("sidebar.left"), sidebarLabel(), this);
    back = new HubBarButton(QStringLiteral("chevron.left"), backLabel(), this);
    forward = new HubBarButton(QStringLiteral("chevron.right"), forwardLabel(), this);
    for (HubBarButton* button : {sidebar, back, forward})
        row->addWidget(button, 0, Qt::AlignVCenter);
    setFixedSize(int(HubLayout::chromeLeading + HubLayout::chromeButtons),
                 int(HubLayout::sheetBarHeight));

    connect(sidebar, &HubBarButton::clicked, &actions, &HubController::toggleSidebar);
    connect(back, &HubBarButton::clicked, &actions, [&actions] { actions.walk(-1); });
    connect(forward, &HubBarButton::clicked, &actions, [&actions] { actions.walk(1); });
    // The buttons carry their keys; a disabled button's key does nothing.
    const auto bind = [this](const QKeySequence& keys, HubBarButton* button) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled() && button->isVisible()) emit button->clicked();
        });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), back);
    bind(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), forward);

    connect(&model, &HubModel::historyChanged, this, &HubChrome::follow);
    connect(&model, &HubModel::placeChanged, this, &HubChrome::follow);
    follow();
}

QString HubChrome::sidebarLabel() {
    return QStringLiteral("Show or hide the sidebar  Ctrl+1");
}

QString HubChrome::backLabel() {
    return QStringLiteral("Back  Ctrl+[");
}

QString HubChrome::forwardLabel() {
    return QStringLiteral("Forward  Ctrl+]");
}

void HubChrome::follow() {
    const bool setup = model.place().kind == HubPlace::Kind::setup;
    for (HubBarButton* button : {sidebar, back, forward})
        button->setVisible(!setup);
    back->setEnabled(!model.past().empty());
    forward->setEnabled(!model.future().empty());
}

HubSheetBar::HubSheetBar(HubModel& model, HubController& actions, QWidget* parent)
    : QWidget(parent), model(model) {
    drag = new WindowDragArea(this);
    strip = new HubTabStrip(model, actions, this);
    setFixedHeight(int(HubLayout::sheetBarHeight));
    connect(&model, &HubModel::tabsChanged, this, &HubSheetBar::follow);
    connect(&model, &HubModel::placeChanged, this, &HubSheetBar::follow);
    follow();
}

bool HubSheetBar::showsTabs(bool hasTabs, bool setup) {
    return hasTabs && !setup;
}

void HubSheetBar::setInset(double value) {
    if (value == inset) return;
    inset = value;
    follow();
}

void HubSheetBar::follow() {
    strip->setVisible(
        showsTabs(!model.tabs().empty(), model.place().kind == HubPlace::Kind::setup));
    const int left = int(std::round(inset));
    strip->setGeometry(left, (height() - strip->height()) / 2, std::max(0, width() - left),
                       strip->height());
}

void HubSheetBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drag->setGeometry(rect());
    follow();
}

} // namespace lumera
