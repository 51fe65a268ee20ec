/*
 * Runs a child program with its three standard streams on pipes and gathers its output and status,
 * blocking the caller until the run ends. One poll loop on the calling thread watches both output
 * streams, the child's exit, and an event signalled by a cancel or by a stop from the registry,
 * while a second thread feeds the input. Ending a child early takes two steps, SIGTERM to its
 * process group and SIGKILL after a grace. The child is reaped only once the loop is over, because
 * signals are addressed by its process id.
 */
#include "Quiz/Subprocess.h"

#include "Platform/FileDescriptor.h"
#include "Quiz/RunningPrograms.h"
#include "Quiz/TransportError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lumera::Subprocess {

namespace {

using Clock = std::chrono::steady_clock;

QString systemReason(int code) {
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

// Close-on-exec keeps these ends out of children started by other threads, which would otherwise
// hold a stream open. The dup2 actions in spawn make copies without the flag for this child.
Pipe makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw StartFailure(QStringLiteral("a pipe"), errno);
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

FileDescriptor makeEvent() {
    int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw StartFailure(QStringLiteral("an event"), errno);
    return FileDescriptor(fd);
}

void signalEvent(int fd) {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
}

void clearEvent(int fd) {
    std::uint64_t value;
    [[maybe_unused]] auto got = ::read(fd, &value, sizeof value);
}

// What the registry and the caller's cancel use to wake the run's wait.
class Control : public RunningPrograms::Entry {
public:
    Control() : event(makeEvent()) {}
    void stop() override {
        stopped.store(true);
        signalEvent(event.get());
    }
    void wake() { signalEvent(event.get()); }
    bool isStopped() const { return stopped.load(); }
    int eventFD() const { return event.get(); }

private:
    FileDescriptor event;
    std::atomic<bool> stopped{false};
};

// Writes the input on a thread of its own, so a child that writes much before it reads
// cannot block the run. SIGPIPE is blocked on this thread and taken back after a broken
// pipe, so it never reaches the rest of the process.
class InputWriter {
public:
    InputWriter(FileDescriptor pipe, QByteArray input)
        : pipe(std::move(pipe)), input(std::move(input)), stopEvent(makeEvent()) {
        // The parameter of the same name has been moved from, hence this->. Without blocking, a
        // full pipe gives EAGAIN and the thread waits in poll, where the stop event can reach it.
        setNonBlocking(this->pipe.get());
        thread = std::thread([this] { write(); });
    }
    ~InputWriter() {
        // A descendant that outlives the child can hold the input open without reading it; the
        // event keeps the join from waiting on that full pipe.
        signalEvent(stopEvent.get());
        thread.join();
    }

private:
    void write() {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        qsizetype done = 0;
        while (done < input.size()) {
            ssize_t n =
                ::write(pipe.get(), input.constData() + done, std::size_t(input.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) {
                pollfd fds[2] = {{pipe.get(), POLLOUT, 0}, {stopEvent.get(), POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
                if (fds[1].revents) break;
                continue;
            }
            break; // EPIPE and the like: the child stopped reading
        }
        // Closing the write end gives the child end of file on its input; with empty input this
        // happens at once.
        pipe = FileDescriptor();
        timespec none{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
        }
    }

    FileDescriptor pipe;
    QByteArray input;
    FileDescriptor stopEvent;
    std::thread thread;
};

std::vector<QByteArray> environmentLines(const Environment& environment) {
    std::vector<QByteArray> lines;
    for (const auto& [name, value] : environment)
        lines.push_back((name + '=' + value).toLocal8Bit());
    return lines;
}

// The result points into texts, which must stay alive and unchanged while it is used. The closing
// null is the end mark that argv and envp need.
std::vector<char*> pointers(std::vector<QByteArray>& texts) {
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

pid_t spawn(const QString& program, const QStringList& arguments,
            const std::optional<Environment>& environment, const std::optional<QString>& directory,
            int input, int output, int error) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
    QByteArray folder = directory ? directory->toLocal8Bit() : QByteArray();
    if (directory) posix_spawn_file_actions_addchdir_np(&actions, folder.constData());

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // A group of its own, a clean signal mask and default handlers, whatever this process set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    // Group 0 means a new group whose id is the child's own pid, so a signal to -pid also reaches
    // descendants that stayed in it.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);

    QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> argumentTexts{path};
    for (const QString& argument : arguments)
        argumentTexts.push_back(argument.toLocal8Bit());
    std::vector<char*> argv = pointers(argumentTexts);
    std::vector<QByteArray> environmentTexts;
    std::vector<char*> envp;
    if (environment) {
        environmentTexts = environmentLines(*environment);
        envp = pointers(environmentTexts);
    }

    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno. It does not search PATH, so
    // program has to be a path.
    int failed = posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(),
                             environment ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) throw StartFailure(program, failed);
    return pid;
}

// Reads what is there now; false once the stream has ended.
bool drain(FileDescriptor& pipe, QByteArray& kept) {
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(pipe.get(), buffer, sizeof buffer);
        if (n > 0) {
            // Bytes past the cap are read and dropped, so the child does not stall on a full pipe.
            // With 100 bytes of room and 300 read, 100 are kept.
            qsizetype room = outputCap - kept.size();
            if (room > 0) kept.append(buffer, std::min<qsizetype>(room, n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        pipe = FileDescriptor();
        return false;
    }
}

int milliseconds(Clock::duration duration) {
    // Rounding up turns 0.4 ms into 1, so poll does not spin on zero waits just before a deadline.
    // A time already past gives 0.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return int(std::clamp<decltype(ms)>(ms, 0, 60'000));
}

// One started child, from its first byte to its status.
class Run {
public:
    Run(pid_t pid, FileDescriptor output, FileDescriptor error, Control& control,
        const CancelToken& cancel, Seconds timeout)
        : pid(pid), output(std::move(output)), error(std::move(error)), control(control),
          cancel(cancel),
          deadline(Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout)) {
        setNonBlocking(this->output.get());
        setNonBlocking(this->error.get());
        // The descriptor becomes readable when the child exits, so poll wakes for it. If it cannot
        // be had, pollTimeout falls back to looking every 20 ms.
        int fd = int(::syscall(SYS_pidfd_open, pid, 0));
        if (fd >= 0) process = FileDescriptor(fd);
    }

    void wait() {
        // The child's exit alone does not end the run, since output may still sit in the pipes. A
        // descendant can hold a stream open after that, so the drain grace bounds the wait.
        while (output.isOpen() || error.isOpen() || !exitedAt) {
            auto now = Clock::now();
            decide(now);
            if (exitedAt && now >= *exitedAt + drainGraceDuration()) break;
            step(pollTimeout(now));
        }
    }

    bool timedOut = false;
    int status = 0;
    QByteArray standardOutput, standardError;

private:
    static Clock::duration drainGraceDuration() {
        return std::chrono::duration_cast<Clock::duration>(drainGrace);
    }

    void decide(Clock::time_point now) {
        // killAt doubles as the sign that SIGTERM was sent. Cancel and stop are looked at first,
        // so a run they end is not also marked as timed out.
        if (!killAt && (cancel.isCancelled() || control.isStopped())) terminate(now);
        if (!killAt && now >= deadline) {
            timedOut = true;
            terminate(now);
        }
        if (killAt && !killed && now >= *killAt) {
            ::kill(-pid, SIGKILL);
            killed = true;
        }
    }

    // The child is not reaped until the run is over, so its group id cannot be reused.
    void terminate(Clock::time_point now) {
        ::kill(-pid, SIGTERM);
        killAt = now + std::chrono::duration_cast<Clock::duration>(terminationGrace);
    }

    int pollTimeout(Clock::time_point now) const {
        // The nearest pending moment sets the wait. With the process descriptor open, 90 s to the
        // deadline and nothing else due, it is 60 s, and the loop then comes round again.
        Clock::time_point next = now + std::chrono::seconds(60);
        if (!killAt) next = std::min(next, deadline);
        if (killAt && !killed) next = std::min(next, *killAt);
        if (exitedAt) next = std::min(next, *exitedAt + drainGraceDuration());
        // Without a process descriptor the exit is looked for now and then.
        if (!process.isOpen() && !exitedAt)
            next = std::min(next, now + std::chrono::milliseconds(20));
        return milliseconds(next - now);
    }

    void step(int timeout) {
        std::vector<pollfd> fds;
        fds.push_back({control.eventFD(), POLLIN, 0});
        if (output.isOpen()) fds.push_back({output.get(), POLLIN, 0});
        if (error.isOpen()) fds.push_back({error.get(), POLLIN, 0});
        if (process.isOpen() && !exitedAt) fds.push_back({process.get(), POLLIN, 0});
        // An interrupted poll goes on: the streams are non-blocking, so draining them with nothing
        // there returns at once.
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return;
        if (fds[0].revents) clearEvent(control.eventFD());
        if (output.isOpen()) drain(output, standardOutput);
        if (error.isOpen()) drain(error, standardError);
        if (!exitedAt) lookForExit();
    }

    void lookForExit() {
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped, which keeps its pid reserved for later signals to the
        // group. A zero si_pid means it is still running.
        if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
            return;
        status = info.si_status; // the exit code, or the number of the signal that ended it
        exitedAt = Clock::now();
    }

    pid_t pid;
    FileDescriptor output, error, process;
    Control& control;
    const CancelToken& cancel;
    Clock::time_point deadline;
    std::optional<Clock::time_point> killAt;
    bool killed = false;
    std::optional<Clock::time_point> exitedAt;
};

} // namespace

StartFailure::StartFailure(const QString& program, int code)
    : Error(QStringLiteral("Can't start %1: %2").arg(program, systemReason(code)).toStdString()),
      code(code) {}

Output run(const QString& program, const QStringList& arguments,
           const std::optional<Environment>& environment, const std::optional<QString>& directory,
           const QByteArray& input, Seconds timeout, const CancelToken& cancel) {
    cancel.throwIfCancelled();
    Pipe in = makePipe(), out = makePipe(), err = makePipe();
    auto control = std::make_shared<Control>();
    // Registered before the child starts, so a stopAll during the start sets the flag, and the
    // first pass of the loop acts on it.
    RunningPrograms::add(control);
    pid_t pid = 0;
    try {
        pid = spawn(program, arguments, environment, directory, in.read.get(), out.write.get(),
                    err.write.get());
    } catch (...) {
        RunningPrograms::remove(control.get());
        throw;
    }
    // If this process kept its copies of the write ends, output and error would never reach end of
    // file; with the read end of the input kept, the writer would not see EPIPE.
    in.read = FileDescriptor();
    out.write = FileDescriptor();
    err.write = FileDescriptor();

    Run run(pid, std::move(out.read), std::move(err.read), *control, cancel, timeout);
    {
        auto wakeOnCancel = cancel.onCancel([&control] { control->wake(); });
        InputWriter writer(std::move(in.write), input);
        run.wait();
    }
    RunningPrograms::remove(control.get());
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }

    // A cancel wins over a timeout. A stop from the registry on its own throws neither: the output
    // so far comes back with the status the child ended with.
    if (cancel.isCancelled()) throw Cancelled();
    if (run.timedOut) throw TransportError(TransportError::Code::timedOut);
    return {run.status, std::move(run.standardOutput), std::move(run.standardError)};
}

} // namespace lumera::Subprocess
