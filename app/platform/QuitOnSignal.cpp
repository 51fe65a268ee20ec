/*
 * Carries a stop signal into the event loop over a socket pair: handle() writes to one end, and a
 * notifier on the other end quits the application. The pair is shared by the whole process, so
 * only one object may exist at a time.
 */
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace lumera {

namespace {

int pair[2] = {-1, -1};
constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

void QuitOnSignal::handle(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(pair[0], &byte, 1);
}

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
    // Without a pair no handler is installed, and the signals keep their former effect.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    notifier = new QSocketNotifier(pair[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(pair[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : stopSignals)
        ::sigaction(number, &action, nullptr);
}

QuitOnSignal::~QuitOnSignal() {
    // Handlers go first, so that none writes to a closed descriptor.
    for (int number : stopSignals)
        std::signal(number, SIG_DFL);
    delete notifier;
    notifier = nullptr;
    for (int& end : pair) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

} // namespace lumera
