/*
 * Prepares a file dialog for each request while the program stands in another folder, and expects
 * each to start at home.
 */
#include "platform/OpenPanel.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

TEST(OpenPanel, EveryDialogStartsAtHomeWhereverTheProgramStarted) {
    QTemporaryDir elsewhere;
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    for (const OpenPanel::Request& request :
         {OpenPanel::filesToImport(), OpenPanel::filesAndFolders(), OpenPanel::filesToAdd(),
          OpenPanel::folderToLink(), OpenPanel::folderNowAt(QStringLiteral("Notes"))}) {
        QFileDialog dialog;
        OpenPanel::prepare(dialog, request);
        // Canonical paths are compared, so a home folder reached through a symbolic link still
        // matches.
        EXPECT_EQ(dialog.directory().canonicalPath(), QDir::home().canonicalPath()) << request.prompt.toStdString();
    }
    QDir::setCurrent(was);
}

} // namespace
