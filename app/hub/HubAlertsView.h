#pragma once

#include "hub/HubAlerts.h"

#include <QObject>
#include <QMessageBox>
#include <QPointer>

class QMessageBox;
class QWidget;

namespace lumera {

class HubController;

// Shows the hub's two confirmations as standard alerts while the hub model holds their
// target; any button clears the target, and a button's action runs with the target that
// was shown even though the model no longer holds it.
class HubAlertsView : public QObject {
    Q_OBJECT
public:
    HubAlertsView(HubController& actions, QWidget* window);

    // The alert made for a confirmation, with its buttons in order; the cancel button is
    // the default, so Return never deletes by accident.
    static QMessageBox* make(const HubAlert& alert, QWidget* parent);
    // Puts the alert over the middle of `over`.
    static void centre(QWidget& box, const QWidget& over);
    QMessageBox* shown() const { return box; }

private:
    void follow();
    void show(const HubAlert& alert, std::function<void()> clear);

    HubController& actions;
    QWidget* window;
    QPointer<QMessageBox> box;
};

} // namespace lumera
