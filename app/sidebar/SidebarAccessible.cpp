/*
 * Shows the sidebar tree to screen readers as a flat list with one button-like element for each
 * model row. Marking a view lets the factory answer for it with a list element, which makes line
 * elements by row number when they are asked for and remembers the toolkit's ids for them. A line
 * element stores just its view and row, and reads the model afresh on every call. A reset can put
 * another line at the same row, so the list drops its line elements before the model resets and
 * announces new ones afterwards.
 */
#include "sidebar/SidebarAccessible.h"

#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"
#include "style/AccessibleMarks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace lumera::SidebarAccessible {

namespace {

// Names what the action will do, not the present state: an open branch offers "Fold". The same
// words list the action and recognise it when it is asked for, so both places must keep calling
// this.
QString foldActionName(const SidebarLine& line) {
    return line.open ? QStringLiteral("Fold") : QStringLiteral("Open");
}

class LineAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    LineAccessible(SidebarTreeView* view, int row) : view(view), row(row) {}

    int line() const { return row; }
    const SidebarTreeView* tree() const { return view; }

    // The view pointer turns null when the view is destroyed, and the row is checked against the
    // current count. The other calls that read the model test this first, because a reader can
    // hold an element longer than its line exists.
    bool isValid() const override { return view && row < view->treeModel().rowCount(); }
    // A line is painted by the view and has no QObject of its own, so it is reached by its
    // registered id and its events are built from the interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view ? view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return view ? QAccessible::queryAccessibleInterface(view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (!isValid()) return {};
        const SidebarLine& at = view->treeModel().line(row);
        if (kind == QAccessible::Name) return at.accessibleText();
        // An empty branch reports no value, although it still offers its fold action.
        if (kind == QAccessible::Value && at.isBranch() && at.holds)
            return at.open ? QStringLiteral("Open") : QStringLiteral("Folded");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // visualRect answers in viewport coordinates, so the viewport does the mapping to the
        // screen; the view's own origin can differ by its frame or margins.
        const QRect line = view->visualRect(view->treeModel().index(row));
        return QRect(view->viewport()->mapToGlobal(line.topLeft()), line.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const SidebarLine& at = view->treeModel().line(row);
        state.selectable = true;
        state.selected = view->treeModel().isOn(at);
        const QRect line = view->visualRect(view->treeModel().index(row));
        state.invisible = !view->isVisible();
        // A line scrolled out of view stays in the list and is marked offscreen; it is invisible
        // only when the whole view is.
        state.offscreen = !view->viewport()->rect().intersects(line);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The class has two bases at different addresses, so the cast must pick the action base
        // before the pointer becomes void*.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid()) return {};
        const SidebarLine& at = view->treeModel().line(row);
        QStringList names{pressAction()};
        // Offered whether or not the branch holds anything.
        if (at.isBranch()) names << foldActionName(at);
        return names;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        if (!isValid()) return;
        const SidebarLine& at = view->treeModel().line(row);
        // The tree is rebuilt by either action, and this element with it: act once the
        // reader's call has returned.
        QPointer<SidebarTreeView> target = view;
        // The queued calls carry copies of the view pointer and the row and never touch this
        // element, which may be deleted by the time they run.
        const int shown = row;
        if (name == pressAction()) {
            QMetaObject::invokeMethod(
                view, [target, shown] { if (target) target->treeModel().activate(shown); },
                Qt::QueuedConnection);
        } else if (at.isBranch() && name == foldActionName(at)) {
            QMetaObject::invokeMethod(
                view, [target, shown] { if (target) target->foldLine(shown, false); },
                Qt::QueuedConnection);
        }
    }

private:
    QPointer<SidebarTreeView> view;
    int row;
};

class TreeAccessible : public QAccessibleWidget {
public:
    explicit TreeAccessible(SidebarTreeView* view) : QAccessibleWidget(view, QAccessible::List) {
        // Lines are made again with every rebuilt tree.
        // A screen reader keeping the tree it read is told of each line that left and came:
        // the toolkit's reorder event reaches the desktop's accessibility library in a form it
        // drops.
        rebuilt = QObject::connect(&view->treeModel(), &QAbstractItemModel::modelAboutToBeReset,
                                   view, [this] { forgetLines(true); });
        // New lines are announced only if a reader has asked for a child before, since child()
        // makes an element for each row it is called with.
        reset = QObject::connect(&view->treeModel(), &QAbstractItemModel::modelReset, view, [this] {
            if (!linesAsked || !QAccessible::isActive()) return;
            for (int row = 0; row < childCount(); ++row) {
                QAccessibleEvent joined(child(row), QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&joined);
            }
        });
    }
    // Both connections live as long as the view and their lambdas capture this element, so they
    // must be cut before it goes. The lines are then freed without telling readers that they left.
    ~TreeAccessible() override {
        QObject::disconnect(rebuilt);
        QObject::disconnect(reset);
        forgetLines(false);
    }

    SidebarTreeView* tree() const { return static_cast<SidebarTreeView*>(widget()); }

    int childCount() const override { return tree()->treeModel().rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        linesAsked = true;
        // Until the next reset the same row gives the same element, so a reader can compare and
        // keep what it was given.
        if (const auto found = lines.constFind(index); found != lines.cend())
            return QAccessible::accessibleInterface(*found);
        auto* made = new LineAccessible(tree(), index);
        // Registering hands the element to the toolkit's cache, which owns it from here;
        // forgetLines frees it through its id.
        lines.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    // An element of another kind, of another tree or past the last row answers -1, the toolkit's
    // value for "not a child".
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* line = dynamic_cast<const LineAccessible*>(child);
        return line && line->tree() == tree() && line->isValid() ? line->line() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = tree()->viewport()->mapFromGlobal(QPoint(x, y));
        // A point below the last line gives an invalid index whose row is -1, and so no child.
        const int row = tree()->indexAt(at).row();
        return row >= 0 ? child(row) : nullptr;
    }

private:
    void forgetLines(bool tellLeaving) {
        // The table is emptied before anyone is told, so a reader that calls child() in answer to
        // an event can't be handed an element about to be deleted.
        const auto made = lines;
        lines.clear();
        for (QAccessible::Id id : made) {
            if (tellLeaving && QAccessible::isActive()) {
                // The event refers to the living interface, so it has to be sent before the delete
                // below.
                QAccessibleEvent left(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&left);
            }
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Row to toolkit id, filled by child(). It is mutable because the toolkit's lookups are const.
    mutable QHash<int, QAccessible::Id> lines;
    mutable bool linesAsked = false;
    QMetaObject::Connection rebuilt;
    QMetaObject::Connection reset;
};

AccessibleMarks& sidebarMarks() {
    static AccessibleMarks made;
    return made;
}

QAccessibleInterface* makeSidebarAccessible(const QString&, QObject* object) {
    // The cast below rests on this check, as mark() adds nothing but tree views. Null leaves the
    // object to the toolkit's other factories.
    if (!sidebarMarks().has(object)) return nullptr;
    return new TreeAccessible(static_cast<SidebarTreeView*>(object));
}

} // namespace

void mark(SidebarTreeView* tree) {
    sidebarMarks().add<TreeAccessible>(tree, makeSidebarAccessible);
}

} // namespace lumera::SidebarAccessible
