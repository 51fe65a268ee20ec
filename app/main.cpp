// The lumera program: hands its files and links to the instance already running on the
// support folder, or becomes that instance with its hub window, tray and shortcuts.

#include "Platform/AppSupport.h"
#include "Platform/FileName.h"
#include "Platform/LargeStackThread.h"
#include "Platform/WaitingPool.h"
#include "platform/DesktopEntry.h"
#include "platform/OpenPanel.h"
#include "platform/QuitOnSignal.h"
#include "platform/Relaunch.h"
#include "platform/SingleInstance.h"
#include "shell/DesktopShell.h"
#include "shell/LumeraApp.h"
#include "shell/MenuContent.h"
#include "shell/SettingsFile.h"
#include "style/Icons.h"

#include <QApplication>
#include <QPalette>
#include <QThreadPool>
#include <optional>

using namespace lumera;

namespace {
constexpr std::chrono::seconds quitWaitForReads{5};
// The reads were waited for above; what is left is threads on their way out.
constexpr std::chrono::seconds exitWaitForThreads{1};
// A worker that has ended hands the free pages of its heap back; an idle one keeps them. A
// long book's plan and layouts are made in a burst of workers that are then idle for good.
// Qt's painter splits each fill taller than 96 rows across the same workers and waits for
// them: ending after 10 ms idle, they were started again for nearly every frame of an
// animation, a third of the welcome's processor time. A second covers the pauses of one.
constexpr int idleWorkerMs = 1000;

} // namespace

int main(int argc, char** argv) {
    OpenPanel::preferPortal();
    // Made once the lock is held and the launch's file is being read, and gone last.
    std::optional<QApplication> app;
    QApplication::setOrganizationName(QStringLiteral("Lumera"));
    QApplication::setApplicationName(QStringLiteral("Lumera"));
    // Before anything reads a setting: a settings file that is no regular file is passed by.
    const SettingsFile settingsFile;
    const QString support = AppSupport::directory();
    // The first object made: Qt takes the thread that makes its first object for its main
    // thread, and the launch's read makes some on threads of its own.
    SingleInstance instance(support);
    QThreadPool::globalInstance()->setExpiryTimeout(idleWorkerMs);
    // The command line as given, before the application takes its own options out of it; file
    // names keep their bytes, which Qt's own reading of it would not.
    DesktopShell::readBeforeLaunch(instance, FileName::arguments(argc, argv));
    app.emplace(argc, argv);
    const QStringList arguments = FileName::arguments(argc, argv);
    if (auto code = DesktopShell::handOver(instance, support, arguments)) return *code;

    // Where the program is now, for the links and files the desktop hands to it.
    if (DesktopEntry::install(QCoreApplication::applicationFilePath()) == DesktopEntry::Installed::failed)
        qWarning("The desktop entry could not be written to %s, or made the handler of lumera:// links",
                 qUtf8Printable(DesktopEntry::entryPath()));
    int code = 0;
    {
        LumeraApp lumera(support);
        const QColor ink = QApplication::palette().color(QPalette::WindowText);
        DesktopShell shell(lumera.desktop(), lumera.commands(), instance,
                           MenuContent::symbol(Icons::iconFile(QStringLiteral("highlighter")), ink));
        QuitOnSignal quitOnSignal;
        shell.launch(arguments);
        code = QApplication::exec();
        // Store work queued while quitting finishes before the store goes, and so does a
        // read that a stopped import left, unless it is stuck for good.
        WaitingPool::waitForAll();
        LargeStackThread::waitForAll(quitWaitForReads);
    }
    Relaunch::finishErasing();
    // What the application's end handed to the pools, and their threads, end before the exit.
    WaitingPool::waitForThreadsToEnd(exitWaitForThreads);
    return code;
}
