/*
 * Stands in for the app behind the desktop layers: commands append their name to one list, so a
 * test can check their order across kinds, while questions are answered from fields the test sets
 * beforehand. Nothing is carried out, and no call changes what a later question answers except
 * setShortcuts.
 */
#pragma once

#include "capture/Captured.h"
#include "shell/DesktopHost.h"

#include <QStringList>
#include <QUrl>

namespace lumera::test {

// Answers the desktop layers like the app model would and writes down every call.
struct RecordingDesktopHost : DesktopHost {
    // Names in call order. Arguments are kept in lists of their own, except for cycleTabs, which
    // writes its step into the name: a step of -1 gives "cycleTabs -1".
    QStringList calls;
    QStringList notices;
    // One inner list per openFiles call, so two calls with one file each stay distinct from one
    // call with two.
    QList<QList<QUrl>> openedFiles;
    QList<Captured> texts;
    bool tabOpen = false;
    // What readText returns. Empty means the text was taken; the text itself is recorded either
    // way.
    std::optional<QString> textRefusal;
    std::optional<QString> shownNotice;
    bool trusted = true;
    bool updates = false;
    QString selectionLabel, resumeLabel;

    void start() override { calls << "start"; }
    void checkClaudeCode() override { calls << "checkClaudeCode"; }
    void saveTabs() override { calls << "saveTabs"; }
    void stopPrograms() override { calls << "stopPrograms"; }
    void stopAgentSocket() override { calls << "stopAgentSocket"; }
    void releaseImports() override { calls << "releaseImports"; }
    void showHub() override { calls << "showHub"; }
    void showLibrary() override { calls << "showLibrary"; }
    void showSettings() override { calls << "showSettings"; }
    void showSetup() override { calls << "showSetup"; }
    void showHighlights() override { calls << "showHighlights"; }
    void launchedInBackground() override { calls << "launchedInBackground"; }
    void readSelection() override { calls << "readSelection"; }
    bool resume() override {
        calls << "resume";
        return tabOpen;
    }
    void openFiles(const QList<QUrl>& files) override {
        calls << "openFiles";
        openedFiles << files;
    }
    // Leaves no trace, so a test that compares `calls` does not see reading ahead.
    void readAhead(const QList<QUrl>&) override {}
    std::optional<QString> readText(const Captured& text) override {
        calls << "readText";
        texts << text;
        return textRefusal;
    }
    void importFiles() override { calls << "importFiles"; }
    void importFolders() override { calls << "importFolders"; }
    void newProject() override { calls << "newProject"; }
    void closeTab() override { calls << "closeTab"; }
    void cycleTabs(int by) override { calls << QString("cycleTabs %1").arg(by); }
    void togglePalette() override { calls << "togglePalette"; }
    void toggleSidebar() override { calls << "toggleSidebar"; }
    void toggleCompanion() override { calls << "toggleCompanion"; }
    bool canCheckForUpdates() const override { return updates; }
    void checkForUpdates() override { calls << "checkForUpdates"; }
    // The questions from here on are not recorded, so asking them any number of times leaves
    // `calls` as it was.
    std::optional<QString> notice() const override { return shownNotice; }
    bool accessibilityTrusted() const override { return trusted; }
    QString selectionShortcut() const override { return selectionLabel; }
    QString resumeShortcut() const override { return resumeLabel; }
    // Goes to `notices` and not to `shownNotice`: a reported text does not come back from
    // notice().
    void report(const QString& text) override { notices << text; }
    void setShortcuts(const QString& selection, const QString& resume) override {
        selectionLabel = selection;
        resumeLabel = resume;
    }
};

} // namespace lumera::test
