#pragma once

#include <QString>
#include <QUrl>

class QDBusMessage;

namespace lumera {

// Shows a file in the desktop's file manager with the file selected, through the common
// file-manager service on the session bus; where no file manager answers, the folder that
// holds the file opens instead.
namespace CitedFileReveal {

// The call to the file manager that selects the file.
QDBusMessage showItems(const QString& path);
// The folder opened when no file manager answers.
QUrl fallback(const QString& path);
// Asks the file manager without waiting for it; opens the folder when it fails.
void show(const QString& path);

} // namespace CitedFileReveal

} // namespace lumera
