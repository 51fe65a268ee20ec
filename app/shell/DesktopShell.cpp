/*
 * Carries one launch from its command line to either an exit code or a running application. A
 * process without the instance lock sends its request to the lock holder and maps the answer to an
 * exit code; the holder reads early, builds the shell, then launches. Standard input is read on
 * one road or the other, so a caller that stops on an exit code consumes it once. The delegate
 * gets both later launches' requests and this launch's own files or text.
 */
#include "shell/DesktopShell.h"

#include "Platform/FileName.h"
#include "imports/LaunchRead.h"
#include "platform/OpenedURLs.h"
#include "platform/SingleInstance.h"
#include "shell/AppDelegate.h"
#include "shell/DesktopHost.h"
#include "shell/HotKeys.h"
#include "shell/MenuContent.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace lumera {

namespace {

// The text a program pipes in with "--read-text", at most what one hand-over carries.
QString standardInput() {
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(input.read(8 * 1024 * 1024));
}

// The files read while the window is made: reading a long one takes longer than the window.
QList<QUrl> filesToReadAhead(const QStringList& arguments) {
    if (arguments.contains(QString::fromLatin1(AppDelegate::readTextOption))) return {};
    return OpenedURLs::fromArguments(arguments, FileName::currentFolder()).files;
}

} // namespace

void DesktopShell::readBeforeLaunch(const SingleInstance& instance, const QStringList& arguments) {
    const QList<QUrl> files = filesToReadAhead(arguments);
    // The last is the one that opens; the others wait for the import queue.
    if (instance.isFirst() && !files.isEmpty() && files.back().isLocalFile())
        LaunchRead::start(FileName::path(files.back()));
}

std::optional<int> DesktopShell::handOver(const SingleInstance& instance, const QString& supportFolder,
                                          const QStringList& arguments) {
    if (instance.isFirst())
        return std::nullopt;
    // The folder goes along because relative paths refer to where this launch was made, not to the
    // running instance's folder.
    SingleInstance::Request request{arguments, FileName::currentFolder(), std::nullopt};
    if (arguments.contains(QString::fromLatin1(AppDelegate::readTextOption)))
        request.text = standardInput();
    // Two layers of optional: an empty outer one means no answer arrived (2), an inner text is a
    // refusal (1), an empty inner one means accepted (0).
    const auto answer = SingleInstance::handOver(supportFolder, request);
    if (!answer) {
        std::fprintf(stderr, "Lumera is running but did not answer.\n");
        return 2;
    }
    if (*answer) {
        std::fprintf(stderr, "%s\n", (*answer)->toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

DesktopShell::DesktopShell(DesktopHost& desktop, const Commands& commands, SingleInstance& instance,
                           const QIcon& trayIcon, QObject* parent)
    : QObject(parent), desktop(desktop), instance(instance), appDelegate(std::make_unique<AppDelegate>(desktop)),
      menu(std::make_unique<MenuContent>(desktop, commands, trayIcon)) {
    // Closing the hub window leaves the application running in the tray.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // HotKeys keeps these two addresses, so both objects must outlive its use of them.
    HotKeys::setDesktopHost(&desktop, &commands);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { appDelegate->willTerminate(); });
}

// Defined here, where AppDelegate and MenuContent are complete types, as the unique_ptr members
// need to delete them.
DesktopShell::~DesktopShell() = default;

void DesktopShell::launch(const QStringList& arguments) {
    const bool readsText = arguments.contains(QString::fromLatin1(AppDelegate::readTextOption));
    const OpenedURLs::Split opened =
        OpenedURLs::fromArguments(arguments, FileName::currentFolder());
    if (const QList<QUrl> files = filesToReadAhead(arguments); !files.isEmpty())
        desktop.readAhead(files);
    AppDelegate::willFinishLaunching();
    instance.listen([this](const SingleInstance::Request& request, const SingleInstance::Answer& answer) {
        appDelegate->handOver(request, answer);
    });
    menu->icon().show();
    // Must come before didFinishLaunching, which shows the window: the call governs the focus of
    // the first one shown.
    if (arguments.contains(QString::fromLatin1(AppDelegate::backgroundOption)))
        desktop.launchedInBackground();
    appDelegate->didFinishLaunching();
    // With text to read, file arguments are not opened, matching the empty list filesToReadAhead
    // gives for the same option.
    if (readsText) {
        if (auto refusal = appDelegate->readText(standardInput()))
            desktop.report(*refusal);
        return;
    }
    appDelegate->openURLs(opened);
}

} // namespace lumera
