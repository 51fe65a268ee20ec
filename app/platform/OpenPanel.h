#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace lumera {

// The open panel: a modal file dialog that chooses files, folders or both.
namespace OpenPanel {

struct Request {
    enum class Choose { files, folder, filesAndFolders };
    Choose choose = Choose::files;
    QString prompt;                 // the accept button
    std::optional<QString> message; // shown as the dialog's title
    bool importable = false;        // only the extensions the importers take
};

Request filesToImport();
Request filesAndFolders();
Request filesToAdd();
Request folderToLink();
Request folderNowAt(const QString& title);

// The chosen paths; empty when the reader cancelled.
std::vector<QString> choose(const Request& request, QWidget* parent = nullptr);
// Sets a dialog up for the request: it starts in the home folder, never where the program
// happened to start. The desktop's own dialog answers through the portal where there is one.
void prepare(QFileDialog& dialog, const Request& request);

// Asks Qt for the desktop portal's dialogs unless another platform theme was chosen; Qt's
// own dialog stays where no portal answers. Called before the application object is made.
void preferPortal();

} // namespace OpenPanel

} // namespace lumera
