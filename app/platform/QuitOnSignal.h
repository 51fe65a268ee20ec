#pragma once

#include <QObject>

class QSocketNotifier;

namespace lumera {

// Ends the event loop when the session asks the program to stop (SIGTERM, SIGINT, SIGHUP),
// so that a logout or kill saves the tabs the way the Quit command does. The handler only
// writes a byte; the quitting happens on the main thread.
class QuitOnSignal : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignal(QObject* parent = nullptr);
    ~QuitOnSignal() override;

private:
    static void handle(int signal);
    QSocketNotifier* notifier = nullptr;
};

} // namespace lumera
