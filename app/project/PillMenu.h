#pragma once

#include "style/Pressable.h"

#include <QPointer>
#include <functional>

#include <QMenu>

namespace lumera {

// A small ghost button with a title and a chevron that pops a menu up at the pointer. The
// items are made at each click, so titles, checks and enabled states are those of that
// moment, and each item keeps exactly the enabled state its maker gave it.
class PillMenu : public Pressable {
    Q_OBJECT
public:
    using Items = std::function<void(QMenu&)>;
    using MenuMaker = std::function<QMenu*(QWidget* parent)>;

    PillMenu(const QString& title, Items items, MenuMaker maker, QWidget* parent = nullptr);

    QString title() const { return words; }
    // Builds the menu now, as a click does; the caller owns it.
    QMenu* build();
    // The menu of the last click while it is open.
    QMenu* shownMenu() const { return shown; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void popUp();

    QString words;
    Items items;
    MenuMaker maker;
    QPointer<QMenu> shown;
};

} // namespace lumera
