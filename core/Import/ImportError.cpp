#include "Import/ImportError.h"

namespace lumera {

ImportError::ImportError(Case which, QString payload)
    : Error(sentence(which, payload).toStdString()), which_(which), payload_(std::move(payload)) {}

QString ImportError::sentence(Case which, const QString& payload) {
    switch (which) {
    case Case::unsupported:
        return QStringLiteral("Can't open .") + payload + QStringLiteral(" files yet");
    case Case::unreadable:
        return QStringLiteral("Couldn't read ") + payload;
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
