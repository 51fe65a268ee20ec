#include "shell/AppDelegate.h"

#include "capture/Captured.h"
#include "setup/SetupProgress.h"
#include "shell/AppSettings.h"
#include "shell/DesktopHost.h"
#include "shell/HotKeys.h"
#include "style/Appearance.h"
#include "style/Faces.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace lumera {

namespace {

// Time for the window in front to take the focus back after the question closes.
constexpr int refocusMs = 200;

} // namespace

AppDelegate::AppDelegate(DesktopHost& desktop, QObject* parent) : QObject(parent), desktop(desktop) {}

void AppDelegate::willFinishLaunching() {
    AppSettings::registerDefaults();
    Faces::registerBundledFonts();
    // What sets no face of its own (a scroll area sizing itself, a tooltip) takes the
    // interface's, not the desktop's default: opening a document read a font file for that
    // alone.
    QFont interfaceFont = QApplication::font();
    interfaceFont.setFamilies(Faces::systemFont(interfaceFont.pointSizeF(), Faces::Weight::regular,
                                                Faces::Design::standard)
                                  .families());
    QApplication::setFont(interfaceFont);
    AppearanceState& appearance = AppearanceState::shared();
    appearance.loadTheme();
    appearance.watchDesktop();
}

void AppDelegate::didFinishLaunching() {
    // Before anything decides by them: a damaged settings file is told of once, and kept to
    // what can still be read.
    const bool unreadable = AppSettings::keepReadable();
    HotKeys::registerShortcuts();
    desktop.checkClaudeCode();
    desktop.start();
    if (unreadable) desktop.report(QString::fromLatin1(AppSettings::unreadableSentence));
    QSettings settings;
    // A setup begun and left unfinished by a quit resumes at its step; a settings file from
    // before the steps were stored has none and goes to the hub.
    const bool begun = settings.value(SetupProgress::reachedKey, 0).toInt() > 0 &&
                       !settings.value(SetupProgress::doneKey, false).toBool();
    if (settings.value(setupShownKey).toBool() && !begun) {
        desktop.showHub();
        return;
    }
    settings.setValue(setupShownKey, true);
    settings.sync();
    desktop.showSetup();
}

void AppDelegate::reopen() { desktop.showHub(); }

void AppDelegate::willTerminate() {
    if (terminated)
        return;
    terminated = true;
    desktop.saveTabs();
    desktop.stopPrograms();
    desktop.stopAgentSocket();
    desktop.releaseImports();
}

void AppDelegate::openURLs(const OpenedURLs::Split& opened) {
    if (opened.isEmpty())
        return;
    if (!opened.files.isEmpty())
        desktop.openFiles(opened.files);
    for (const QString& url : opened.lumera)
        act(url);
}

void AppDelegate::act(const QString& url) {
    const auto host = OpenedURLs::host(url);
    if (!host)
        return;
    if (OpenedURLs::needsConsent(*host)) {
        const std::optional<FrontApp> front = FrontWindow::current();
        if (!consent || !consent(*host, front))
            return;
        if (*host == OpenedURLs::Host::selection) {
            // The question took the focus; give it back before reading the selection.
            if (front)
                FrontWindow::activate(*front);
            QTimer::singleShot(refocusMs, this, [this] { desktop.readSelection(); });
            return;
        }
    }
    switch (*host) {
    case OpenedURLs::Host::selection:
        desktop.readSelection();
        break;
    case OpenedURLs::Host::resume:
        resumeReading(desktop);
        break;
    case OpenedURLs::Host::library:
        desktop.showLibrary();
        break;
    case OpenedURLs::Host::settings:
        desktop.showSettings();
        break;
    case OpenedURLs::Host::welcome:
        desktop.showSetup();
        break;
    }
}

std::optional<QString> AppDelegate::readText(const QString& text) {
    Captured captured;
    captured.text = text;
    if (auto front = FrontWindow::current())
        captured.app = front->name;
    if (captured.isEmpty())
        return QString::fromLatin1(noReadableText);
    return desktop.readText(captured);
}

void AppDelegate::handOver(const SingleInstance::Request& request, const SingleInstance::Answer& answer) {
    if (request.text) {
        answer(readText(*request.text));
        return;
    }
    const OpenedURLs::Split opened = OpenedURLs::fromArguments(request.arguments, request.folder);
    answer(std::nullopt);
    if (opened.isEmpty())
        reopen();
    else
        openURLs(opened);
}

bool AppDelegate::askReader(OpenedURLs::Host host, const std::optional<FrontApp>& front) {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Lumera"));
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    QPushButton* go = nullptr;
    if (host == OpenedURLs::Host::selection) {
        const QString where = front && !front->name.isEmpty() ? front->name : QStringLiteral("the window in front");
        box.setText(QStringLiteral("Read the text selected in ") + where + QStringLiteral("?"));
        box.setInformativeText(QStringLiteral("A link asked Lumera to read your selection."));
        go = box.addButton(QStringLiteral("Read Selection"), QMessageBox::AcceptRole);
    } else {
        box.setText(QStringLiteral("Start Setup again?"));
        box.setInformativeText(QStringLiteral("A link asked Lumera to show Setup from its first step."));
        go = box.addButton(QStringLiteral("Start Setup"), QMessageBox::AcceptRole);
    }
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    return box.clickedButton() == go;
}

} // namespace lumera
