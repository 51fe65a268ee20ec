#pragma once

#include "style/Pressable.h"

#include <QMenu>
#include <functional>

class QMenuBar;

namespace lumera {

// A menu in the application's colours and type. Actions marked with `markDestructive`
// read in the warning colour.
class HubMenu : public QMenu {
    Q_OBJECT
public:
    explicit HubMenu(QWidget* parent = nullptr);
    explicit HubMenu(const QString& title, QWidget* parent = nullptr);

    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);
    // A submenu of the same look.
    HubMenu* addSubmenu(const QString& title);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    void dress();
};

// The window's menu bar in the menus' look: a title under the pointer or open wears the
// rows' wash, not the style's selection colour. Follows the theme.
void dressMenuBar(QMenuBar& bar);

// A pull-down of the hub's bars: the bar icon, never washed and always enabled, opening a
// menu built afresh from `fill` each time, so it shows the models as they are then.
class HubBarMenu : public Pressable {
    Q_OBJECT
public:
    HubBarMenu(const QString& symbol, const QString& label, QWidget* parent = nullptr);

    std::function<void(QMenu&)> fill;
    // The menu as it would open now; the caller owns it.
    HubMenu* build() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pop();

    QString symbol;
};

} // namespace lumera
