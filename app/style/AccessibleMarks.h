#pragma once

#include <QAccessible>
#include <QObject>
#include <QSet>

namespace lumera {

// Qt keeps the first accessible interface made for an object as long as the object lives. While
// a screen reader listens, a widget is asked for one from its base classes' constructors (a
// view's model set, a child added), before it is ours to speak for: Qt's plain interface was
// then the one every later question got. Once the object is ours, an interface that is not of
// the type `Ours` is let go, and the next question makes ours.
template <class Ours>
void replaceEarlyInterface(QObject* object) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<Ours*>(made)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

// The widgets an accessibility factory of ours speaks for. Factories are asked about every
// object of the program, the web engine's half-made ones among them, where only comparing the
// pointer is safe; a factory looks into an object only once it finds it here.
class AccessibleMarks {
public:
    void add(QObject* object) {
        if (marked.contains(object))
            return;
        marked.insert(object);
        QObject::connect(object, &QObject::destroyed, [this, object] { marked.remove(object); });
    }
    // Marks `object` and, the first time, installs the factory that looks for it here; the
    // factory makes interfaces of the type `Ours`.
    template <class Ours>
    void add(QObject* object, QAccessible::InterfaceFactory factory) {
        if (!installed) {
            QAccessible::installFactory(factory);
            installed = true;
        }
        add(object);
        replaceEarlyInterface<Ours>(object);
    }
    bool has(const QObject* object) const { return marked.contains(object); }

private:
    QSet<const QObject*> marked;
    bool installed = false;
};

} // namespace lumera
