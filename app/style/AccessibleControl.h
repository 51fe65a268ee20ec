#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWidget;

namespace lumera {

// One drawn part of a control that a screen reader meets as an element of its own: a tab
// of a tab bar drawn in one widget, a pill of a row of pills, a step of a rail.
struct AccessiblePart {
    // What the part stands for, so that a screen reader's element keeps its meaning while the
    // parts around it come and go; none: the part is known by its place.
    QString key;
    QString name;
    QAccessible::Role role = QAccessible::Button;
    QRect rect; // in the control's own coordinates
    QString value;
    QString description; // what pressing it does, when the name does not say
    std::optional<bool> checked;
    std::optional<bool> selected;
    // The part shows or hides parts under it, and whether they show.
    std::optional<bool> expanded;
    // A line of text or a heading is read, not pressed.
    bool pressable = true;
    // Besides the press, which every pressable part has.
    QStringList actions;
};

// What a screen reader hears of a control we draw ourselves: its role, name, value, the
// states the screen shows (checked, selected) and the actions that press or step it. One
// accessibility factory speaks for every object that derives from this, from its construction
// on, so a control that derives from Pressable is a named, pressable button without a line of
// its own. Its name is the widget's accessible name unless `spokenName` says otherwise.
class AccessibleControl {
public:
    AccessibleControl(QWidget* self, QAccessible::Role role);
    virtual ~AccessibleControl();
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;

    QAccessible::Role accessibleRole() const { return role_; }
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    // The control is a toggle or an option from now on, and whether it is on; told to the
    // screen reader when it changes.
    void setAccessibleChecked(bool checked);
    // The control can be chosen from now on, and whether it is.
    void setAccessibleSelected(bool selected);
    void setAccessibleValue(const QString& value);
    // What the press action does; none: the control has no press.
    void setAccessiblePress(std::function<void()> press) { press_ = std::move(press); }
    // Increment and decrement actions that step the control by +1 or -1.
    void setAccessibleStepper(std::function<void(int)> step) { step_ = std::move(step); }
    void addAccessibleAction(const QString& name, std::function<void()> action);
    // The number the control stands at, between `minimum` and `maximum` in steps of `step`:
    // the toolkit's bridge reads it where it reads no value text.
    void setAccessibleNumber(std::function<double()> current, double minimum, double maximum, double step);
    // The widgets inside are drawing, not elements of their own.
    void setAccessibleLeaf(bool leaf) { leaf_ = leaf; }
    // The drawn parts of the control, asked afresh each time, and what a part's action does.
    void setAccessibleParts(std::function<std::vector<AccessiblePart>()> parts,
                            std::function<void(int index, const QString& action)> act);
    // Parts that are one choice each, as pills or cards: each a button named by its label,
    // the chosen one selected, and Press chooses it.
    struct Choices {
        std::function<int()> count;
        std::function<QString(int)> label;
        std::function<QRect(int)> rect;
        std::function<int()> chosen;
        std::function<void(int)> choose;
    };
    void setAccessibleChoices(Choices choices);
    // Tells the screen reader that the parts or their states changed.
    void tellAccessiblePartsChanged();

    virtual QString spokenName() const { return {}; }
    virtual QString spokenValue() const { return value_; }
    virtual QString spokenHint() const { return {}; }

    // The factory's side.
    QWidget* accessibleWidget() const { return self_; }
    std::optional<bool> accessibleChecked() const { return checked_; }
    std::optional<bool> accessibleSelected() const { return selected_; }
    bool accessibleLeaf() const { return leaf_; }
    QStringList accessibleActions() const;
    void doAccessibleAction(const QString& name);
    bool hasAccessibleParts() const { return bool(parts_); }
    std::vector<AccessiblePart> accessibleParts() const { return parts_ ? parts_() : std::vector<AccessiblePart>{}; }
    void doAccessiblePartAction(int index, const QString& name);
    bool hasAccessibleNumber() const { return bool(number_); }
    double accessibleNumber() const { return number_ ? number_() : 0; }
    double accessibleMinimum() const { return minimum_; }
    double accessibleMaximum() const { return maximum_; }
    double accessibleStep() const { return numberStep_; }
    // Steps toward `target` as far as one step goes, when the control has a stepper.
    void stepAccessibleNumberToward(double target);

private:
    void tellState(QAccessible::State changed);

    QWidget* self_;
    QAccessible::Role role_;
    std::optional<bool> checked_;
    std::optional<bool> selected_;
    QString value_;
    bool leaf_ = false;
    std::function<void()> press_;
    std::function<void(int)> step_;
    std::vector<std::pair<QString, std::function<void()>>> actions_;
    std::function<double()> number_;
    double minimum_ = 0, maximum_ = 0, numberStep_ = 1;
    std::function<std::vector<AccessiblePart>()> parts_;
    std::function<void(int, const QString&)> actPart_;
};

} // namespace lumera
