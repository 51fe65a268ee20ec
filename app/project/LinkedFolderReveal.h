#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace lumera {

// Shows a folder in the desktop's file manager, selected in its parent, through the
// freedesktop file manager interface on the session bus. When no file manager answers
// there, the folder itself is opened instead. The call never waits on the bus.
namespace LinkedFolderReveal {

void reveal(const QString& path);
// What opens the folder when the bus call fails; the desktop's opener unless replaced,
// and again when given none.
void setOpener(std::function<void(const QUrl&)> opener);

} // namespace LinkedFolderReveal

} // namespace lumera
