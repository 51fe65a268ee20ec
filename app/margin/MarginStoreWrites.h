#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>

namespace lumera {

class LibraryStore;
class ReaderHost;

// The margin's writes to the library, run off the main thread one after another in the order
// they were asked for, so that an older copy of a thread never lands after a newer one. A
// write that fails tells the reader through the host's notice, with its own opening words.
class MarginStoreWrites : public QObject {
    Q_OBJECT
public:
    using Host = std::function<ReaderHost*()>;
    using Write = std::function<void(LibraryStore&)>;

    explicit MarginStoreWrites(Host host, QObject* parent = nullptr);

    // Queues `write` for the store the host has now; without a host nothing is written.
    void add(Write write, const QString& failure);
    // No write waits or runs.
    bool idle() const { return !running_ && queue_.empty(); }

signals:
    void drained();

private:
    struct Queued {
        LibraryStore* store;
        Write write;
        QString failure;
    };
    void next();

    Host host_;
    std::deque<Queued> queue_;
    bool running_ = false;
};

} // namespace lumera
