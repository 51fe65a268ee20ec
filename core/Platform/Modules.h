#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace lumera {

// Parts of the program that link large libraries a start does not use (text recognition,
// speech, the HTTPS client) are built as modules of their own and loaded the first time they
// are used: linked into the program, the dynamic linker would map and bind them all before
// main(). A module is looked for beside the program first, where an installed copy keeps it,
// then where the build put it; never anywhere named from outside.
class Modules {
public:
    // The module's entry point, a function taking nothing, loaded for good the first time;
    // null, with the reason in `error`, when the module is missing or does not load.
    static void* entry(const char* fileName, const char* builtAt, const char* symbol, QString& error);
    // Where `fileName` is looked for, in order; `builtAt` may be null.
    static QStringList places(const char* fileName, const char* builtAt);

    // The one object of `Interface`'s module (its `fileName`, whose `entry` makes it); null,
    // with a warning of `feature`'s, when the module does not load. Call it once and keep it.
    template <class Interface>
    static Interface* load(const char* builtAt, const char* feature) {
        QString error;
        void* made = entry(Interface::fileName, builtAt, Interface::entry, error);
        if (!made) {
            qWarning("%s: the module does not load (%s)", feature, qUtf8Printable(error));
            return nullptr;
        }
        return reinterpret_cast<Interface* (*)()>(made)();
    }
};

} // namespace lumera
