#pragma once

#include "style/AccessibleControl.h"
#include "reader/ModelChoice.h"

#include <QWidget>

class QMenu;

namespace lumera {

class Preferences;

// The model menu with its capsule label: the chosen model's name and a chevron; the menu
// ticks the chosen model and stores another one's id under "model".
class ModelMenu : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit ModelMenu(Preferences& preferences, QWidget* parent = nullptr);

    ModelChoice current() const;
    QMenu* makeMenu();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Preferences& preferences;
};

} // namespace lumera
