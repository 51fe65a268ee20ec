/*
 * Turns a Request into a modal file dialog and the reader's choice into local paths. The small
 * factories fill in a Request for each purpose; choose() has prepare() apply it to a fresh dialog,
 * runs that dialog and converts the selected URLs. Choosing files and folders together needs Qt's
 * own dialog, which allowFilesAndFolders() adjusts through its child views.
 */
#include "platform/OpenPanel.h"

#include "Import/Importer.h"
#include "Platform/FileName.h"

#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QTreeView>

namespace lumera {

namespace {

// Extensions pdf and txt would give "Documents (*.pdf *.txt)", the form in which Qt reads the
// patterns between the brackets.
QString importableFilter() {
    QStringList patterns;
    for (auto extension : Importer::fileExtensions)
        patterns << QStringLiteral("*.") +
                        QString::fromLatin1(extension.data(), qsizetype(extension.size()));
    return QStringLiteral("Documents (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// The platform dialog cannot choose files and folders together; Qt's own one can when
// its views allow several items of either kind.
void allowFilesAndFolders(QFileDialog& dialog) {
    // Comes before the lookups below, since the views they search for belong to Qt's own dialog
    // and may not exist with a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Setting this mode puts the views back to single selection, so it has to precede the loops.
    dialog.setFileMode(QFileDialog::Directory);
    // Asking for the name keeps the dialog's sidebar, a list view too, out of this.
    for (auto* view : dialog.findChildren<QListView*>(QStringLiteral("listView")))
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (auto* view : dialog.findChildren<QTreeView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

} // namespace

OpenPanel::Request OpenPanel::filesToImport() {
    return {Request::Choose::files, QStringLiteral("Import"), std::nullopt, true};
}

OpenPanel::Request OpenPanel::filesAndFolders() {
    return {Request::Choose::filesAndFolders, QStringLiteral("Import"), std::nullopt, false};
}

OpenPanel::Request OpenPanel::filesToAdd() {
    return {Request::Choose::files, QStringLiteral("Add"), std::nullopt, true};
}

OpenPanel::Request OpenPanel::folderToLink() {
    return {Request::Choose::folder, QStringLiteral("Link"),
            QStringLiteral(
                "Claude can read this folder when you ask in the margin. Nothing is copied."),
            false};
}

OpenPanel::Request OpenPanel::folderNowAt(const QString& title) {
    return {Request::Choose::folder, QStringLiteral("Use"),
            QStringLiteral("Where ") + title + QStringLiteral(" is now"), false};
}

// Qt reads this variable as the application object is made, so a later call has no effect. A theme
// the user has set is kept.
void OpenPanel::preferPortal() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"))
        qputenv("QT_QPA_PLATFORMTHEME", "xdgdesktopportal");
}

std::vector<QString> OpenPanel::choose(const Request& request, QWidget* parent) {
    QFileDialog dialog(parent);
    prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return {};
    // The portal hands addresses over with a name's bytes, which the dialog's paths would lose.
    std::vector<QString> chosen;
    // URLs that are not local files are dropped, so the result can be empty after an accepted
    // dialog too.
    for (const QUrl& url : dialog.selectedUrls())
        if (url.isLocalFile()) chosen.push_back(FileName::path(url));
    return chosen;
}

void OpenPanel::prepare(QFileDialog& dialog, const Request& request) {
    dialog.setDirectory(QDir::homePath());
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    if (request.message) dialog.setWindowTitle(*request.message);
    switch (request.choose) {
    case Request::Choose::files:
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
    case Request::Choose::folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        break;
    case Request::Choose::filesAndFolders:
        allowFilesAndFolders(dialog);
        break;
    }
    if (request.importable) dialog.setNameFilter(importableFilter());
}

} // namespace lumera
