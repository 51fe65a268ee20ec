/*
 * Gives each reason for not linking a folder its sentence, built while the base error is
 * constructed; only tooBroad uses and keeps the caller's text.
 */
#include "Pages/Folders/FolderError.h"

namespace lumera {

// The base is initialised before the members, so the sentence is built from `reason` before that
// string is moved into `reason_`.
FolderError::FolderError(Case which, QString reason)
    : Error(sentence(which, reason).toStdString()), which_(which),
      reason_(which == Case::tooBroad ? std::move(reason) : QString()) {}

QString FolderError::sentence(Case which, const QString& reason) {
    switch (which) {
    case Case::tooBroad:
        return reason;
    case Case::notLocal:
        return QStringLiteral("Folders on this computer only");
    case Case::notFound:
        return QStringLiteral("Folder not found");
    case Case::notReachable:
        return QStringLiteral("Folder not reachable. Is its drive connected?");
    case Case::notAFolder:
        return QStringLiteral("Not a folder");
    case Case::notAllowed:
        return QStringLiteral("Not allowed to read this folder");
    case Case::empty:
        return QStringLiteral("Nothing to read in this folder");
    }
    return {};
}

} // namespace lumera
