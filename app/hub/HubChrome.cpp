/*
 * Lays out the hub's top controls and keeps them in step with the model. The chrome's buttons and
 * their keys both go through the buttons' `clicked` signal to the controller, while the model's
 * signals bring back what is shown and enabled. The sheet bar shares its width between the tab
 * strip and the More menu, looking up the subject of that menu from the current place each time.
 * In both widgets `follow` rereads the model in full, so it can be called at any time and in any
 * order.
 */
#include "hub/HubChrome.h"

#include "hub/HubBarButton.h"
#include "hub/HubBarMenu.h"
#include "hub/HubController.h"
#include "hub/HubHost.h"
#include "hub/HubLayout.h"
#include "hub/HubMenus.h"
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
            // Setup hides the buttons without disabling them all, so visibility is tested as well;
            // otherwise the keys would still walk the history there.
            if (button->isEnabled() && button->isVisible()) emit button->clicked();
        });
    };
    bind(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), back);
    bind(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), forward);

    connect(&model, &HubModel::historyChanged, this, &HubChrome::follow);
    connect(&model, &HubModel::placeChanged, this, &HubChrome::follow);
    // Sets the first state, since the signals tell only of later changes.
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
    // Each button is live only while there is history on its side.
    back->setEnabled(!model.past().empty());
    forward->setEnabled(!model.future().empty());
}

HubSheetBar::HubSheetBar(HubModel& model, HubController& actions, QWidget* parent)
    : QWidget(parent), model(model), actions(actions) {
    // Made before the strip and the button, so it lies beneath them and gets the presses only
    // where they leave the bar bare.
    drag = new WindowDragArea(this);
    strip = new HubTabStrip(model, actions, this);
    moreButton = new HubBarMenu(QStringLiteral("ellipsis"), QStringLiteral("More"), this);
    // Looks the target up when the menu is filled, not when the bar is made, so the items belong
    // to the place shown at that moment.
    moreButton->fill = [&model, &actions](QMenu& menu) {
        if (const auto fill = moreMenu(model, actions)) fill(menu);
    };
    setFixedHeight(int(HubLayout::sheetBarHeight));
    connect(&model, &HubModel::tabsChanged, this, &HubSheetBar::follow);
    connect(&model, &HubModel::placeChanged, this, &HubSheetBar::follow);
    // A document joins the library after its tab opened, a project is deleted elsewhere.
    connect(&actions, &HubController::libraryChanged, this, &HubSheetBar::follow);
    connect(&actions, &HubController::projectsChanged, this, &HubSheetBar::follow);
    follow();
}

bool HubSheetBar::showsTabs(bool hasTabs, bool setup) {
    return hasTabs && !setup;
}

namespace {

// What the More menu is for on the current place, found in the lists where they are.
struct MoreTarget {
    // These are addresses of list elements, not copies, so a target is looked up afresh for each
    // use and not kept. `folder` is set only together with the `project` that holds it.
    const LibrarySummary* document = nullptr;
    const Project* project = nullptr;
    const ProjectFolder* folder = nullptr;
};

MoreTarget moreTarget(const HubModel& model, HubHost& app) {
    const HubPlace& place = model.place();
    const auto project = [&app](const QUuid& id) -> const Project* {
        for (const Project& p : app.projects())
            if (p.id == id) return &p;
        return nullptr;
    };
    // A tab whose document isn't in the library list gives an empty target, and so no More menu. A
    // later `libraryChanged` brings the menu in.
    if (place.isTab()) {
        for (const LibrarySummary& item : app.libraryItems())
            if (item.id == place.id) return {&item, nullptr, nullptr};
    } else if (place.isProject()) {
        return {nullptr, project(place.id), nullptr};
    } else if (place.isFolder()) {
        // A folder is found through its project, so it counts as gone when either of the two is.
        if (const Project* found = project(place.projectID))
            for (const ProjectFolder& folder : found->folders)
                if (folder.id == place.id) return {nullptr, found, &folder};
    }
    return {};
}

} // namespace

bool HubSheetBar::hasMore(const HubModel& model, HubController& actions) {
    if (!actions.app()) return false;
    const MoreTarget target = moreTarget(model, *actions.app());
    // A folder needs no test of its own, because its project is always set with it.
    return target.document || target.project;
}

std::function<void(QMenu&)> HubSheetBar::moreMenu(HubModel& model, HubController& actions) {
    if (!actions.app()) return {};
    const MoreTarget target = moreTarget(model, *actions.app());
    if (target.document)
        return [menu = HubDocumentMenu{*target.document, model, actions}](QMenu& m) { menu.fill(m); };
    // Must come before the project test: a folder's target has its project set too and would
    // otherwise get the project's menu.
    if (target.folder)
        return [menu = HubFolderMenu{*target.folder, *target.project, model, actions, true}](
                   QMenu& m) { menu.fill(m); };
    if (target.project)
        return [menu = HubProjectMenu{*target.project, model, actions, true}](QMenu& m) {
            menu.fill(m);
        };
    return {};
}

void HubSheetBar::setInset(double value) {
    // Callers may repeat the same value without causing a new layout.
    if (value == inset) return;
    inset = value;
    follow();
}

void HubSheetBar::follow() {
    strip->setVisible(
        showsTabs(!model.tabs().empty(), model.place().kind == HubPlace::Kind::setup));
    const bool more = hasMore(model, actions);
    moreButton->setVisible(more);
    const int left = int(std::round(inset));
    // Room kept for the menu button: its 28 plus the gap of 4 and the trailing 10 make 42. In a
    // bar 600 wide with an inset of 100 the strip then gets 458. Without a menu the strip runs to
    // the bar's edge.
    const int right = more ? moreButton->width() + int(gap) + int(trailing) : 0;
    // The width is held at zero, since a narrow bar with a large inset would otherwise make it
    // negative.
    strip->setGeometry(left, (height() - strip->height()) / 2,
                       std::max(0, width() - left - right), strip->height());
    moreButton->move(width() - int(trailing) - moreButton->width(),
                     (height() - moreButton->height()) / 2);
}

void HubSheetBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drag->setGeometry(rect());
    // The strip's width and the button's position both come from the bar's size, so they are
    // worked out again here.
    follow();
}

} // namespace lumera
