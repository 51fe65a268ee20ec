#pragma once

#include <QIcon>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace lumera {

class AppDelegate;
class Commands;
class MenuContent;
class DesktopHost;
class SingleInstance;

// The desktop side of a launch: hand over to a running instance, or become the running
// one with its tray icon, its global shortcuts and the hand-overs of later launches.
class DesktopShell : public QObject {
    Q_OBJECT
public:
    // When another instance runs on the support folder: hands `arguments` (and, with
    // "--read-text", the text on standard input) over and answers the exit code; none
    // when this process holds the instance lock and goes on starting.
    static std::optional<int> handOver(const SingleInstance& instance, const QString& supportFolder,
                                       const QStringList& arguments);
    // Starts reading the file the command line opens, before the application is made. Only
    // the instance that holds the lock reads: one that hands over ends at once.
    static void readBeforeLaunch(const SingleInstance& instance, const QStringList& arguments);

    DesktopShell(DesktopHost& desktop, const Commands& commands, SingleInstance& instance,
                 const QIcon& trayIcon, QObject* parent = nullptr);
    ~DesktopShell() override;

    // Ends launching: listens for hand-overs, registers shortcuts, starts the library,
    // shows the window, then opens what the command line named.
    void launch(const QStringList& arguments);

    AppDelegate& delegate() { return *appDelegate; }
    MenuContent& tray() { return *menu; }

private:
    DesktopHost& desktop;
    SingleInstance& instance;
    std::unique_ptr<AppDelegate> appDelegate;
    std::unique_ptr<MenuContent> menu;
};

} // namespace lumera
