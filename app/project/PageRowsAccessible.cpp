/*
 * Describes the row list to assistive technology as it stands at each request: one callback builds
 * the parts from the model, the other turns an action on a part's number into a click or an
 * opening. Both count in the order of the model's ids, so part 2 is row 2.
 */
#include "project/PageRowsAccessible.h"

#include "project/PageRowsView.h"
#include "project/ProjectPageHost.h"

#include <QGuiApplication>

namespace lumera::PageRowsAccessible {

void mark(PageRowList* list) {
    list->setAccessibleRole(QAccessible::List);
    list->setAccessibleParts(
        [list] {
            std::vector<AccessiblePart> parts;
            const auto& ids = list->rowsModel().ids();
            const auto& chosen = list->rowsModel().chosen();
            // visualRect() answers in the viewport's coordinates while the parts are given in the
            // list's own, so each rectangle is moved by the viewport's place in the list.
            const QPoint offset = list->viewport()->mapTo(list, QPoint(0, 0));
            for (std::size_t row = 0; row < ids.size(); ++row) {
                const QModelIndex index = list->model()->index(int(row), 0);
                AccessiblePart part;
                part.key = ids[row].toString();
                part.name = index.data(Qt::AccessibleTextRole).toString();
                part.rect = list->visualRect(index).translated(offset);
                part.selected = chosen.contains(ids[row]);
                part.actions = {QString::fromLatin1(openAction)};
                parts.push_back(std::move(part));
            }
            return parts;
        },
        [list](int row, const QString& action) {
            const auto& ids = list->rowsModel().ids();
            // The number may stem from parts read before the listing changed, so it is checked
            // against the ids of now: with 3 rows, 3 is dropped.
            if (row < 0 || row >= int(ids.size())) return;
            if (action == QAccessibleActionInterface::pressAction())
                list->click(row, QGuiApplication::queryKeyboardModifiers());
            else if (action == QLatin1String(openAction))
                list->pageHost().open(ids[std::size_t(row)]);
        });
    // A screen reader keeps the rows it read: it is told of rows that come, go or change.
    PageRowsModel& rows = list->rowsModel();
    const auto tell = [list] { list->tellAccessiblePartsChanged(); };
    QObject::connect(&rows, &QAbstractItemModel::modelReset, list, tell);
    QObject::connect(&rows, &QAbstractItemModel::rowsInserted, list, tell);
    QObject::connect(&rows, &QAbstractItemModel::rowsRemoved, list, tell);
    QObject::connect(&rows, &QAbstractItemModel::dataChanged, list, tell);
}

} // namespace lumera::PageRowsAccessible
