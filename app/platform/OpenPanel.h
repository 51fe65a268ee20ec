#pragma once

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

} // namespace OpenPanel

} // namespace lumera
