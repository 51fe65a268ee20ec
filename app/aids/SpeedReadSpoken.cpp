/*
 * Gives widgets that derive from SpeedReadSpoken their accessible interface. Constructing the
 * first such object installs a factory with Qt; when Qt asks about an object, the factory wraps it
 * in an interface that passes texts and actions on to the object's virtual methods. The interface
 * holds no text of its own, so each question gets the object's current answer.
 */
#include "aids/SpeedReadSpoken.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace lumera {

namespace {

// The role is handed to the base class once, at construction, while the actions ask for it each
// time; a role that changes later would reach only the actions.
class SpokenInterface : public QAccessibleWidget {
public:
    SpokenInterface(QWidget* widget, SpeedReadSpoken* spoken)
        : QAccessibleWidget(widget, spoken->spokenRole()), spoken(spoken) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: return spoken->spokenName();
        case QAccessible::Value: return spoken->spokenValue();
        case QAccessible::Description:
        case QAccessible::Help: return spoken->spokenHint();
        default: return QAccessibleWidget::text(t);
        }
    }
    // These three agree that there are no children, which keeps a screen reader from walking into
    // the child widgets.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override {
        QStringList names;
        if (pressable())
            names << pressAction();
        if (adjustable())
            names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction())
            spoken->spokenPress();
        else if (name == increaseAction())
            spoken->spokenAdjust(1);
        else if (name == decreaseAction())
            spoken->spokenAdjust(-1);
    }

private:
    // Actions are offered by role alone, and the result of spokenPress is not looked at: an
    // element with one of these roles lists a press even if it does nothing on it.
    bool pressable() const {
        const auto role = spoken->spokenRole();
        return role == QAccessible::Button || role == QAccessible::Animation ||
               role == QAccessible::Pane || role == QAccessible::Grouping;
    }
    bool adjustable() const { return spoken->spokenRole() == QAccessible::SpinBox; }

    SpeedReadSpoken* spoken;
};

QAccessibleInterface* make(const QString& className, QObject* object) {
    // Asked for every object of the program, the web engine's among them: only ours are
    // looked into.
    if (!className.startsWith(QLatin1String("lumera::SpeedRead")) &&
        className != QLatin1String("lumera::SectionRibbon"))
        return nullptr;
    // A matching name is not enough. The object must be a widget and also derive from
    // SpeedReadSpoken, which is no QObject and so needs the dynamic cast; null lets Qt go on
    // looking for another interface.
    auto* widget = qobject_cast<QWidget*>(object);
    auto* spoken = dynamic_cast<SpeedReadSpoken*>(object);
    if (!widget || !spoken)
        return nullptr;
    return new SpokenInterface(widget, spoken);
}

} // namespace

SpeedReadSpoken::SpeedReadSpoken() {
    // The static's initialiser runs once, however many elements are made.
    static const bool installed = [] {
        QAccessible::installFactory(make);
        return true;
    }();
    (void)installed;
}

} // namespace lumera
