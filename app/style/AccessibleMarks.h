#pragma once

#include <QAccessible>
#include <QObject>
#include <QSet>

namespace lumera {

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
    // Marks `object` and, the first time, installs the factory that looks for it here.
    void add(QObject* object, QAccessible::InterfaceFactory factory) {
        if (!installed) {
            QAccessible::installFactory(factory);
            installed = true;
        }
        add(object);
    }
    bool has(const QObject* object) const { return marked.contains(object); }

private:
    QSet<const QObject*> marked;
    bool installed = false;
};

} // namespace lumera
