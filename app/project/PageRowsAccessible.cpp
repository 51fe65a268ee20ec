#include "project/PageRowsAccessible.h"

#include "project/PageRowsView.h"
#include "project/ProjectPageHost.h"
#include "style/AccessibleMarks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>

namespace lumera::PageRowsAccessible {

namespace {

AccessibleMarks& rowListMarks() {
    static AccessibleMarks made;
    return made;
}

// One row, known by its id so that it keeps its meaning while the list around it changes;
// a row that left the list is no longer valid.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    RowAccessible(PageRowList* list, const QUuid& id) : list(list), id(id) {}

    bool isValid() const override { return list && row() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list ? list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return {};
        return list->model()->index(row(), 0).data(Qt::AccessibleTextRole).toString();
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = list->rowsModel().chosen().contains(id);
        return state;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect line = list->visualRect(list->model()->index(row(), 0));
        return QRect(list->viewport()->mapToGlobal(line.topLeft()), line.size());
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), QString::fromLatin1(openAction)}; }
    void doAction(const QString& action) override {
        if (!isValid()) return;
        if (action == pressAction())
            list->click(row(), QGuiApplication::queryKeyboardModifiers());
        else if (action == QLatin1String(openAction))
            list->pageHost().open(id);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int row() const { return list ? list->rowsModel().indexOf(id) : -1; }

    QPointer<PageRowList> list;
    QUuid id;
};

// The list, whose children are its rows in the listing's order.
class RowListAccessible : public QAccessibleWidget {
public:
    explicit RowListAccessible(PageRowList* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~RowListAccessible() override {
        for (const QAccessible::Id made : std::as_const(rows)) QAccessible::deleteAccessibleInterface(made);
    }

    int childCount() const override { return list()->rowsModel().rowCount(); }
    QAccessibleInterface* child(int index) const override {
        const auto& ids = list()->rowsModel().ids();
        if (index < 0 || index >= int(ids.size())) return nullptr;
        const QUuid id = ids[std::size_t(index)];
        if (const auto known = rows.constFind(id); known != rows.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* made = new RowAccessible(list(), id);
        rows.insert(id, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto each = rows.constBegin(); each != rows.constEnd(); ++each)
            if (QAccessible::accessibleInterface(*each) == child) return list()->rowsModel().indexOf(each.key());
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int row = list()->rowAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row >= 0 ? child(row) : nullptr;
    }

private:
    PageRowList* list() const { return static_cast<PageRowList*>(widget()); }

    mutable QHash<QUuid, QAccessible::Id> rows;
};

QAccessibleInterface* makeRowList(const QString&, QObject* object) {
    if (!rowListMarks().has(object)) return nullptr;
    return new RowListAccessible(static_cast<PageRowList*>(object));
}

} // namespace

void mark(PageRowList* list) {
    rowListMarks().add(list, makeRowList);
}

} // namespace lumera::PageRowsAccessible
