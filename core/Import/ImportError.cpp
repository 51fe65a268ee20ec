/*
 * Turns the way an import failed into the sentence shown to the reader, fixed once at construction
 * as the exception's message.
 */
#include "Import/ImportError.h"

#include "Platform/FileName.h"

namespace lumera {

// The base is initialized before the members, so the sentence reads `payload` before it is moved
// from.
ImportError::ImportError(Case which, QString payload)
    : Error(sentence(which, payload).toStdString()), which_(which), payload_(std::move(payload)) {}

QString ImportError::sentence(Case which, const QString& payload) {
    switch (which) {
    case Case::unsupported:
        // The payload comes without its dot: "odt" gives "Can't open .odt files yet".
        return QStringLiteral("Can't open .") + payload + QStringLiteral(" files yet");
    case Case::unreadable:
        // A file's name, shown as well as it decodes.
        return QStringLiteral("Couldn't read ") + FileName::shown(payload);
    case Case::empty:
        return QStringLiteral("No readable text");
    case Case::protected_:
        return QStringLiteral("Can't open password-protected files");
    case Case::tooLarge:
        return QStringLiteral("Too large to open");
    case Case::tooLong:
        return QStringLiteral("Took too long");
    }
    return {};
}

} // namespace lumera
