#include "style/AccessibleControl.h"

#include "style/AccessibleMarks.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <memory>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace lumera {

namespace {

// The controls by their widgets. The factory is asked about every object of the program, the
// web engine's half-made ones among them, where only comparing the pointer is safe: it looks
// into an object only once it finds it here.
QHash<const QObject*, AccessibleControl*>& controls() {
    static QHash<const QObject*, AccessibleControl*> table;
    return table;
}

AccessibleControl* controlOf(const QObject* object) {
    return object ? controls().value(object) : nullptr;
}

void addStates(QAccessible::State& state, std::optional<bool> checked, std::optional<bool> selected) {
    if (checked) {
        state.checkable = true;
        state.checked = *checked;
    }
    if (selected) {
        state.selectable = true;
        state.selected = *selected;
    }
}

// The name a part is cached by: its key, or else its place.
QString cacheKey(const AccessiblePart& part, int index) {
    return part.key.isEmpty() ? QStringLiteral("#%1").arg(index) : part.key;
}

// Where the part cached as `key` stands among `parts`; -1 when it is gone.
int placeOf(const std::vector<AccessiblePart>& parts, const QString& key) {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (cacheKey(parts[i], int(i)) == key) return int(i);
    return -1;
}

// One drawn part, known by its key (or its place); a part that left the control is no
// longer valid.
class PartInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PartInterface(QWidget* widget, QString key) : widget(widget), key(std::move(key)) {}

    bool isValid() const override { return part().has_value(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget ? widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(widget); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override {
        const auto found = part();
        return found ? found->role : QAccessible::NoRole;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override {
        const auto found = part();
        if (!found) return {};
        if (t == QAccessible::Name) return found->name;
        if (t == QAccessible::Value) return found->value;
        if (t == QAccessible::Description) return found->description;
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const auto found = part();
        if (!found) {
            state.invalid = true;
            return state;
        }
        state.disabled = !widget->isEnabled();
        state.invisible = !widget->isVisible();
        addStates(state, found->checked, found->selected);
        if (found->expanded) {
            state.expandable = true;
            state.expanded = *found->expanded;
            state.collapsed = !*found->expanded;
        }
        return state;
    }
    QRect rect() const override {
        const auto found = part();
        if (!found) return {};
        return QRect(widget->mapToGlobal(found->rect.topLeft()), found->rect.size());
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        const auto found = part();
        if (!found) return {};
        return found->pressable ? QStringList{pressAction()} + found->actions : found->actions;
    }
    void doAction(const QString& action) override {
        AccessibleControl* control = widget ? controlOf(widget) : nullptr;
        if (!control || !widget->isEnabled()) return;
        const auto all = control->accessibleParts();
        const int index = placeOf(all, key);
        if (index < 0 || !actionNames().contains(action)) return;
        control->doAccessiblePartAction(index, action);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const QString& partKey() const { return key; }
    // The part left its control: it stands as it was last told while its leaving is told.
    void leave(AccessiblePart last) { farewell = std::move(last); }

private:
    std::optional<AccessiblePart> part() const {
        if (farewell) return farewell;
        AccessibleControl* control = widget ? controlOf(widget) : nullptr;
        if (!control) return std::nullopt;
        auto parts = control->accessibleParts();
        const int index = placeOf(parts, key);
        if (index < 0) return std::nullopt;
        return std::move(parts[std::size_t(index)]);
    }

    QPointer<QWidget> widget;
    QString key;
    std::optional<AccessiblePart> farewell;
};

void tell(QAccessibleInterface* about, QAccessible::Event what) {
    QAccessibleEvent event(about, what);
    QAccessible::updateAccessibility(&event);
}

// A screen reader keeps what it read of an element and learns of a change only when told,
// so each part's change is told of that part.
void tellChanges(QAccessibleInterface* about, const AccessiblePart& was, const AccessiblePart& is) {
    if (was.name != is.name) tell(about, QAccessible::NameChanged);
    if (was.description != is.description) tell(about, QAccessible::DescriptionChanged);
    // The bridge passes a selection on as the element's selected state, and a state event
    // only for what it was told is checked.
    if (was.selected != is.selected) tell(about, QAccessible::Selection);
    if (was.checked != is.checked) {
        QAccessible::State checked;
        checked.checked = true;
        QAccessibleStateChangeEvent event(about, checked);
        QAccessible::updateAccessibility(&event);
    }
}

class ControlInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    ~ControlInterface() override {
        for (const QAccessible::Id made : std::as_const(parts)) QAccessible::deleteAccessibleInterface(made);
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && control(); }
    QAccessible::Role role() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleRole() : QAccessible::NoRole;
    }
    QString text(QAccessible::Text t) const override {
        const AccessibleControl* found = control();
        if (!found) return {};
        switch (t) {
        case QAccessible::Name:
            heardName = nameNow();
            return *heardName;
        case QAccessible::Value: return found->spokenValue();
        case QAccessible::Description: {
            // A control read as parts leaves its tooltip, which tells of the part under the
            // pointer, to its parts: on the whole it told a reader to click what has no press.
            const QString hint = found->spokenHint();
            return hint.isEmpty() && !found->hasAccessibleParts() ? QAccessibleWidget::text(t) : hint;
        }
        default: return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (const AccessibleControl* found = control())
            addStates(state, found->accessibleChecked(), found->accessibleSelected());
        return state;
    }

    int childCount() const override {
        const AccessibleControl* found = control();
        if (!found || found->accessibleLeaf()) return 0;
        if (found->hasAccessibleParts()) return int(found->accessibleParts().size());
        return QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override {
        const AccessibleControl* found = control();
        if (!found || found->accessibleLeaf()) return nullptr;
        if (!found->hasAccessibleParts()) return QAccessibleWidget::child(index);
        const auto all = found->accessibleParts();
        if (index < 0 || index >= int(all.size())) return nullptr;
        return partAt(all, index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const AccessibleControl* found = control();
        if (!found || found->accessibleLeaf()) return -1;
        if (!found->hasAccessibleParts()) return QAccessibleWidget::indexOfChild(child);
        const auto* part = dynamic_cast<const PartInterface*>(child);
        const auto known = part ? parts.constFind(part->partKey()) : parts.constEnd();
        if (known == parts.constEnd() || QAccessible::accessibleInterface(*known) != child) return -1;
        if (!telling.isEmpty()) return telling.value(known.key(), -1);
        return placeOf(found->accessibleParts(), known.key());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const AccessibleControl* found = control();
        if (!found || found->accessibleLeaf()) return nullptr;
        if (!found->hasAccessibleParts()) return QAccessibleWidget::childAt(x, y);
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        const auto all = found->accessibleParts();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].rect.contains(local)) return child(int(i));
        return nullptr;
    }

    QStringList actionNames() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleActions() : QStringList{};
    }
    void doAction(const QString& action) override {
        AccessibleControl* found = control();
        if (found && widget()->isEnabled()) found->doAccessibleAction(action);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessibleControl* found = control();
        if (type == QAccessible::ValueInterface)
            return found && found->hasAccessibleNumber() ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleNumber() : 0.0;
    }
    void setCurrentValue(const QVariant& value) override {
        AccessibleControl* found = control();
        if (found && widget()->isEnabled()) found->stepAccessibleNumberToward(value.toDouble());
    }
    QVariant maximumValue() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleMaximum() : 0.0;
    }
    QVariant minimumValue() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleMinimum() : 0.0;
    }
    QVariant minimumStepSize() const override {
        const AccessibleControl* found = control();
        return found ? found->accessibleStep() : 1.0;
    }

    // Tells a screen reader what changed since it was last told: the control's name, its
    // parts' names and states, the parts that joined and those that left. Only parts a reader
    // has met are compared, and new parts are told of once a reader has asked for the parts.
    void tellChanged() {
        const AccessibleControl* found = control();
        if (!found) return;
        tellNameIfChanged();
        if (!found->hasAccessibleParts() || found->accessibleLeaf() || !partsAsked) return;
        const auto all = found->accessibleParts();
        for (std::size_t i = 0; i < all.size(); ++i) telling.insert(cacheKey(all[i], int(i)), int(i));
        const auto known = parts;
        for (auto each = known.constBegin(); each != known.constEnd(); ++each)
            if (!telling.contains(each.key())) letGo(each.key());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const QString key = cacheKey(all[i], int(i));
            const auto was = told.constFind(key);
            // The bridge has no word for a part that opened or folded: it is told anew.
            if (was != told.constEnd() && was->expanded != all[i].expanded) letGo(key);
            if (const auto still = told.constFind(key); still != told.constEnd()) {
                const AccessiblePart before = *still;
                told.insert(key, all[i]);
                tellChanges(QAccessible::accessibleInterface(parts.value(key)), before, all[i]);
            } else {
                tell(partAt(all, int(i)), QAccessible::ObjectCreated);
            }
        }
        telling.clear();
    }

    // A control may take its spoken name from its own state (Play that becomes Pause) and
    // say nothing; it repaints when what it shows changes.
    void tellNameIfChanged() {
        if (!heardName) return;
        const QString name = nameNow();
        if (name == *heardName) return;
        heardName = name;
        tell(this, QAccessible::NameChanged);
    }

private:
    AccessibleControl* control() const { return controlOf(object()); }

    QString nameNow() const {
        const AccessibleControl* found = control();
        const QString spoken = found ? found->spokenName() : QString();
        return spoken.isEmpty() ? QAccessibleWidget::text(QAccessible::Name) : spoken;
    }

    // The part leaves: told while it can still be read as it was last told, then let go.
    void letGo(const QString& key) {
        const QAccessible::Id id = parts.take(key);
        if (auto* gone = static_cast<PartInterface*>(QAccessible::accessibleInterface(id))) {
            gone->leave(told.value(key));
            tell(gone, QAccessible::ObjectDestroyed);
        }
        told.remove(key);
        QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* partAt(const std::vector<AccessiblePart>& all, int index) const {
        partsAsked = true;
        const QString key = cacheKey(all[std::size_t(index)], index);
        if (const auto known = parts.constFind(key); known != parts.constEnd())
            return QAccessible::accessibleInterface(*known);
        auto* made = new PartInterface(widget(), key);
        parts.insert(key, QAccessible::registerAccessibleInterface(made));
        told.insert(key, all[std::size_t(index)]);
        return made;
    }

    mutable QHash<QString, QAccessible::Id> parts;
    // What a screen reader was last told of each part it met, by key.
    mutable QHash<QString, AccessiblePart> told;
    // The name a screen reader last heard, once one asked.
    mutable std::optional<QString> heardName;
    mutable bool partsAsked = false;
    // The parts' places while a change is told, so that each told part finds its place at once.
    QHash<QString, int> telling;
};

// Asks the control's interface, on each repaint while a screen reader listens, whether the
// name it spoke still holds.
class NameWatch : public QObject {
public:
    explicit NameWatch(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && QAccessible::isActive())
            if (auto* ours = dynamic_cast<ControlInterface*>(QAccessible::queryAccessibleInterface(watched)))
                ours->tellNameIfChanged();
        return false;
    }
};

QAccessibleInterface* make(const QString&, QObject* object) {
    AccessibleControl* control = controlOf(object);
    return control ? new ControlInterface(control->accessibleWidget()) : nullptr;
}

} // namespace

AccessibleControl::AccessibleControl(QWidget* self, QAccessible::Role role) : self_(self), role_(role) {
    static const bool installed = [] {
        QAccessible::installFactory(make);
        return true;
    }();
    (void)installed;
    controls().insert(self, this);
    replaceEarlyInterface<ControlInterface>(self);
    new NameWatch(self);
}

AccessibleControl::~AccessibleControl() { controls().remove(self_); }

void AccessibleControl::setAccessibleChecked(bool checked) {
    const bool changed = checked_ != checked;
    checked_ = checked;
    if (changed) {
        QAccessible::State state;
        state.checked = true;
        tellState(state);
    }
}

void AccessibleControl::setAccessibleSelected(bool selected) {
    const bool changed = selected_ != selected;
    selected_ = selected;
    if (changed) {
        QAccessible::State state;
        state.selected = true;
        tellState(state);
    }
}

void AccessibleControl::setAccessibleValue(const QString& value) {
    if (value_ == value) return;
    value_ = value;
    if (!QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(self_, value);
    QAccessible::updateAccessibility(&event);
}

void AccessibleControl::addAccessibleAction(const QString& name, std::function<void()> action) {
    actions_.emplace_back(name, std::move(action));
}

void AccessibleControl::setAccessibleNumber(std::function<double()> current, double minimum, double maximum,
                                            double step) {
    number_ = std::move(current);
    minimum_ = minimum;
    maximum_ = maximum;
    numberStep_ = step;
}

void AccessibleControl::stepAccessibleNumberToward(double target) {
    if (!number_ || !step_) return;
    const double now = number_();
    if (target > now) step_(1);
    else if (target < now) step_(-1);
}

void AccessibleControl::setAccessibleParts(std::function<std::vector<AccessiblePart>()> parts,
                                           std::function<void(int, const QString&)> act) {
    parts_ = std::move(parts);
    actPart_ = std::move(act);
}

void AccessibleControl::setAccessibleChoices(Choices choices) {
    auto shared = std::make_shared<Choices>(std::move(choices));
    setAccessibleParts(
        [shared] {
            std::vector<AccessiblePart> parts;
            const int chosen = shared->chosen();
            for (int i = 0; i < shared->count(); ++i) {
                AccessiblePart part;
                part.name = shared->label(i);
                part.rect = shared->rect(i);
                part.selected = i == chosen;
                parts.push_back(std::move(part));
            }
            return parts;
        },
        [shared](int index, const QString& action) {
            if (action == QAccessibleActionInterface::pressAction()) shared->choose(index);
        });
}

void AccessibleControl::tellAccessiblePartsChanged() {
    // Before a screen reader listens there is nobody to tell.
    if (!QAccessible::isActive()) return;
    if (auto* ours = dynamic_cast<ControlInterface*>(QAccessible::queryAccessibleInterface(self_)))
        ours->tellChanged();
}

QStringList AccessibleControl::accessibleActions() const {
    QStringList names;
    if (press_) names << QAccessibleActionInterface::pressAction();
    if (step_) names << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
    for (const auto& [name, action] : actions_) names << name;
    return names;
}

void AccessibleControl::doAccessibleAction(const QString& name) {
    if (press_ && name == QAccessibleActionInterface::pressAction()) return press_();
    if (step_ && name == QAccessibleActionInterface::increaseAction()) return step_(1);
    if (step_ && name == QAccessibleActionInterface::decreaseAction()) return step_(-1);
    for (const auto& [known, action] : actions_)
        if (known == name) return action();
}

void AccessibleControl::doAccessiblePartAction(int index, const QString& name) {
    if (actPart_) actPart_(index, name);
}

void AccessibleControl::tellState(QAccessible::State changed) {
    // Before the screen reader asked for it the control has no interface to tell.
    if (!QAccessible::isActive()) return;
    // The bridge passes a selected state on only from a selection event.
    if (changed.selected) {
        QAccessibleEvent event(self_, QAccessible::Selection);
        QAccessible::updateAccessibility(&event);
        return;
    }
    QAccessibleStateChangeEvent event(self_, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace lumera
