#pragma once

// Names under which no file stands: a pipe that nobody writes, and links to devices that
// never end. A case that meets one must end within a bound; should a reader still wait on
// the pipe, letting the pipe go frees it, so that a failing case fails rather than hangs.

#include <QFile>
#include <QString>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lumera::test {

// Generous for a loaded two-core machine; a read that waits would wait for ever.
inline constexpr std::chrono::seconds outsideFileBound{20};

class PlantedPipe {
public:
    explicit PlantedPipe(QString path) : path_(std::move(path)) {
        made_ = ::mkfifo(QFile::encodeName(path_).constData(), 0600) == 0;
    }
    ~PlantedPipe() { release(); }
    PlantedPipe(const PlantedPipe&) = delete;
    PlantedPipe& operator=(const PlantedPipe&) = delete;

    bool made() const { return made_; }
    const QString& path() const { return path_; }

    // Every reader waiting to open the pipe opens it and reads it empty. A writer's open
    // without waiting succeeds only while a reader has the pipe, so the loop ends once none
    // is left, or after a second.
    void release() const {
        for (int round = 0; round < 100; ++round) {
            const int writer =
                ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0) return;
            ::close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    QString path_;
    bool made_ = false;
};

// A link at `path` to a device that gives bytes without end.
inline bool linkToDevice(const QString& path, const char* device = "/dev/zero") {
    return ::symlink(device, QFile::encodeName(path).constData()) == 0;
}

// `work` begun on a thread of its own whose future, unlike std::async's, does not wait for it
// when it goes: a case whose work waits for ever still ends. The work must own what it uses.
template <class Work> auto detached(Work work) -> std::future<decltype(work())> {
    auto promise = std::make_shared<std::promise<decltype(work())>>();
    std::future<decltype(work())> future = promise->get_future();
    std::thread([promise, work = std::move(work)]() mutable {
        try {
            promise->set_value(work());
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    }).detach();
    return future;
}

// Whether the work begun as `ending` ended within the bound.
template <class T> bool endsInTime(const std::future<T>& ending) {
    return ending.wait_for(outsideFileBound) == std::future_status::ready;
}

} // namespace lumera::test
