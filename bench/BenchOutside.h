#pragma once

// A program timed from outside, as a reader meets it: started as the reader starts it (the
// built program, no benchmark hooks, a home of its own prepared beforehand), watched on the X
// server's screen from its exec to what the screen shows, its CPU time and peak memory read
// from the kernel. A peer is run in turns with it, and a comparison is the median of each
// pair's ratio, so that a slower stretch of a shared machine weighs on both alike.

#include "BenchSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
// Last, and this header after any Qt one: Xlib's macros would otherwise rename Qt's enumerators.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

extern char** environ;

namespace lumera::bench {

// ---- the home a reader starts in

// A home of its own for each start, so that none finds what an earlier run left: its
// settings say the first run's setup is done, and the program's support folder is
// `supportFolder()`, where a benchmark puts the library beforehand.
struct ReaderHome {
    QString home;
    QProcessEnvironment environment;
    // Where the optimised program keeps its library in this home.
    QString supportFolder() const { return home + QStringLiteral("/.local/share/Lumera"); }
};

// With `setUp` false the home is a reader's first: no settings, so the program starts with
// its welcome.
inline ReaderHome readerHome(const QString& home, bool setUp = true) {
    QDir().mkpath(home + QStringLiteral("/.config/Lumera"));
    QDir().mkpath(home + QStringLiteral("/.local/share/Lumera"));
    QDir().mkpath(home + QStringLiteral("/.cache"));
    QFile conf(home + QStringLiteral("/.config/Lumera/Lumera.conf"));
    if (setUp && conf.open(QIODevice::WriteOnly)) conf.write("[General]\nsetupShown=true\nsetupDone=true\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    QDir().mkpath(home + QStringLiteral("/runtime"));
    QFile(home + QStringLiteral("/runtime"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ReaderHome{home, environment};
}

// The PDF viewer a reader would use instead, where one is installed: the peer of the
// benchmarks that open a PDF or start a window.
inline std::optional<QString> installedPdfViewer() {
    for (const char* name : {"evince", "zathura", "mupdf"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return QString::fromLatin1(name);
    return std::nullopt;
}

// ---- the process

// What the kernel counted for a process that has ended, its threads and children reaped.
struct Finished {
    double userMs = -1;
    double systemMs = -1;
    double peakMB = -1; // the most it held resident at once
    double cpuMs() const { return userMs + systemMs; }
};

// The cores the benchmark was given, as the kernel said at its first ask: what the programs it
// starts get, wherever its own watching goes (watchApart).
inline const cpu_set_t& programCores() {
    static const cpu_set_t given = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
        return set;
    }();
    return given;
}

// A program started with posix_spawn, timed from just before its exec.
class Started {
public:
    Started(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
            const QString& errorsFile) {
        std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
        for (const QString& argument : arguments) argumentBytes.push_back(QFile::encodeName(argument));
        std::vector<QByteArray> environmentBytes;
        for (const QString& entry : environment.toStringList()) environmentBytes.push_back(entry.toLocal8Bit());
        std::vector<char*> argv, envp;
        for (QByteArray& bytes : argumentBytes) argv.push_back(bytes.data());
        argv.push_back(nullptr);
        for (QByteArray& bytes : environmentBytes) envp.push_back(bytes.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const QByteArray errors = QFile::encodeName(errorsFile);
        posix_spawn_file_actions_addopen(&actions, 2, errors.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const QByteArray path = QFile::encodeName(QStandardPaths::findExecutable(program).isEmpty()
                                                      ? program
                                                      : QStandardPaths::findExecutable(program));
        // The child takes the spawning thread's cores: those given, not the watcher's own.
        cpu_set_t own;
        const bool moved = sched_getaffinity(0, sizeof own, &own) == 0 && !CPU_EQUAL(&own, &programCores()) &&
                           CPU_COUNT(&programCores()) > 0 &&
                           sched_setaffinity(0, sizeof(cpu_set_t), &programCores()) == 0;
        start_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, path.constData(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        if (moved) sched_setaffinity(0, sizeof own, &own);
        posix_spawn_file_actions_destroy(&actions);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
    ~Started() { end(); }

    pid_t pid() const { return pid_; }
    bool running() const {
        if (pid_ <= 0 || finished_) return false;
        siginfo_t info{};
        return waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }
    // Milliseconds since the exec.
    double ms() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }
    // The CPU time its threads have used so far, in milliseconds; -1 once it has gone.
    double cpuMs() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid_));
        if (!stat.open(QIODevice::ReadOnly)) return -1;
        const QByteArray text = stat.readAll();
        // The fields after the command's name, which may hold spaces, closed by its last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) return -1;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    // A field of its /proc status ("VmHWM:", "VmRSS:") in kilobytes; -1 once it has gone.
    long statusKilobytes(const char* field) const {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid_));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
        return -1;
    }
    // Ends it (asked to quit, killed if it does not within `graceMs`) and reads what the
    // kernel counted for it.
    Finished end(int graceMs = 10000) {
        if (pid_ <= 0 || finished_) return finished;
        ::kill(pid_, SIGTERM);
        int status = 0;
        rusage usage{};
        const auto asked = std::chrono::steady_clock::now();
        pid_t reaped = 0;
        while ((reaped = wait4(pid_, &status, WNOHANG, &usage)) == 0) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(graceMs)) {
                ::kill(pid_, SIGKILL);
                reaped = wait4(pid_, &status, 0, &usage);
                break;
            }
            ::usleep(5000);
        }
        finished_ = true;
        if (reaped == pid_) {
            finished.userMs = double(usage.ru_utime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec) / 1e3;
            finished.systemMs = double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3;
            finished.peakMB = double(usage.ru_maxrss) / 1024.0;
        }
        return finished;
    }
    Finished finished;

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    std::chrono::steady_clock::time_point start_;
};

// When a started program reached its peak memory: the kernel's high-water mark of its
// resident memory is read every couple of milliseconds, on the benchmark's own cores, and the
// moment it last rose is kept. Within a few milliseconds of the moment, not the figure itself:
// that is wait4's once the program ends.
class PeakMoment {
public:
    explicit PeakMoment(const Started& process)
        : watching_([this, &process](std::stop_token stop) {
              while (!stop.stop_requested()) {
                  const long high = process.statusKilobytes("VmHWM:");
                  if (high < 0) break;
                  if (high > highest_) {
                      highest_ = high;
                      at_ = process.ms();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    // Stops watching; the ms since the exec at which the mark last rose (-1 when never read).
    double at() {
        watching_.request_stop();
        if (watching_.joinable()) watching_.join();
        return at_;
    }

private:
    long highest_ = 0;
    double at_ = -1;
    std::jthread watching_; // last: it starts once the rest is made
};

// ---- the screen

// The screen's pixels at one moment, 32-bit words of 0xRRGGBB.
struct Grab {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::uint64_t print() const {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint32_t pixel : pixels) hash = (hash ^ pixel) * 1099511628211ull;
        return hash;
    }
};

// The grab as a binary PPM, to look at what a benchmark took for the moment it timed.
inline void writePpm(const Grab& grab, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QByteArray("P6\n") + QByteArray::number(grab.width) + ' ' + QByteArray::number(grab.height) + "\n255\n");
    QByteArray bytes;
    bytes.reserve(qsizetype(grab.pixels.size()) * 3);
    for (std::uint32_t pixel : grab.pixels) {
        bytes += char((pixel >> 16) & 0xff);
        bytes += char((pixel >> 8) & 0xff);
        bytes += char(pixel & 0xff);
    }
    file.write(bytes);
}

// Where a benchmark leaves the grabs it timed by, when LUMERA_BENCH_GRABS names a folder.
inline void keepGrab(const Grab& grab, const QString& name) {
    const QString folder = qEnvironmentVariable("LUMERA_BENCH_GRABS");
    if (!folder.isEmpty()) writePpm(grab, folder + u'/' + name + QStringLiteral(".ppm"));
}

// Text found on a grab: rows holding text counted as lines, and among them lines of prose. A
// row of text steps from light to dark many times; the bare screen and a window's edges hardly
// do, a label of a few words far fewer times than a line of a page. The lines' top rows are
// kept, so a list's rows can be told from a page's.
struct TextOnScreen {
    int lines = 0;
    int prose = 0;
    std::vector<int> lineTops;
};

// Steps from light to dark in a row of a line of prose; short labels take far fewer.
constexpr int proseSteps = 70;

// Text is ink whose channels add up to less than `darkest`: a lower bound finds only text
// drawn fully, not text still fading in.
inline TextOnScreen textOn(const Grab& grab, int left = 0, int right = -1, int darkest = 300) {
    if (right < 0) right = grab.width;
    left = std::clamp(left, 0, grab.width);
    right = std::clamp(right, left, grab.width);
    const auto dark = [&](int x, int y) {
        const std::uint32_t pixel = grab.at(x, y);
        return int((pixel >> 16) & 0xff) + int((pixel >> 8) & 0xff) + int(pixel & 0xff) < darkest;
    };
    TextOnScreen found;
    int widest = 0; // the most steps of any row of the line under way
    bool inLine = false;
    const auto close = [&] {
        if (inLine && widest >= proseSteps) ++found.prose;
        widest = 0;
    };
    for (int y = 0; y < grab.height; ++y) {
        int steps = 0;
        bool before = left < right && dark(left, y);
        for (int x = left + 1; x < right; ++x) {
            const bool now = dark(x, y);
            steps += now && !before;
            before = now;
        }
        const bool text = steps > 12;
        if (text && !inLine) {
            ++found.lines;
            found.lineTops.push_back(y);
        }
        if (!text) close();
        if (text) widest = std::max(widest, steps);
        inLine = text;
    }
    close();
    return found;
}

// Pixels grabbed from the X server into memory shared with it, where it offers that; over the
// socket where it does not (another machine's). The X server runs on the timed program's
// cores, as a reader's does, and a benchmark grabs after each of the program's drawings: over
// the socket a grab of a 1440x900 screen cost the server 1.8 ms of CPU, six times as much
// (two rounds of the PDF benchmark on 2 cores: the server's CPU 650 ms that way, 250 ms this).
class SharedImage {
public:
    SharedImage(Display* display, int width, int height) : display_(display), width_(width), height_(height) {
        if (!XShmQueryExtension(display_)) return;
        const int screen = DefaultScreen(display_);
        XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), unsigned(DefaultDepth(display_, screen)),
                                        ZPixmap, nullptr, &segment_, unsigned(width), unsigned(height));
        if (!image) return;
        segment_.shmid = shmget(IPC_PRIVATE, std::size_t(image->bytes_per_line) * std::size_t(image->height),
                                IPC_CREAT | 0600);
        void* memory = segment_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment_.shmid, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            XDestroyImage(image);
            return;
        }
        segment_.shmaddr = image->data = static_cast<char*>(memory);
        segment_.readOnly = False;
        static bool refused;
        refused = false;
        const auto before = XSetErrorHandler([](Display*, XErrorEvent*) {
            refused = true;
            return 0;
        });
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        XSetErrorHandler(before);
        shmctl(segment_.shmid, IPC_RMID, nullptr); // freed once both sides let go of it
        if (refused) {
            XDestroyImage(image);
            shmdt(memory);
            return;
        }
        shared_ = image;
    }
    ~SharedImage() {
        if (socket_) XDestroyImage(socket_);
        if (!shared_) return;
        XShmDetach(display_, &segment_);
        XDestroyImage(shared_);
        shmdt(segment_.shmaddr);
    }
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // This image's size of `drawable`'s pixels from `x`, `y`, held until the next grab; none
    // when the server gave none.
    const XImage* grab(Drawable drawable, int x, int y) {
        if (shared_ && XShmGetImage(display_, drawable, shared_, x, y, AllPlanes)) return shared_;
        if (socket_) XDestroyImage(socket_);
        socket_ = XGetImage(display_, drawable, x, y, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
        return socket_;
    }

private:
    Display* display_;
    int width_, height_;
    XShmSegmentInfo segment_{};
    XImage* shared_ = nullptr;
    XImage* socket_ = nullptr;
};

// The X server's screen, watched through the damage extension: a benchmark sleeps until
// something is drawn, then grabs the pixels once, rather than grabbing in a loop beside the
// program it times.
class ScreenWatch {
public:
    ScreenWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        int error = 0;
        if (XDamageQueryExtension(display_, &damageEvent_, &error))
            damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportNonEmpty);
        XSync(display_, False);
    }
    ~ScreenWatch() {
        if (!display_) return;
        screen_.reset();
        if (damage_) XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Whether an X server was reached; when not, says what the benchmark needs.
    bool reached() const {
        if (!display_) std::printf("needs an X server (scripts/bench starts one)\n");
        return display_ != nullptr;
    }
    Display* display() const { return display_; }
    // How the screen is watched, for a benchmark to print.
    const char* how() const {
        return damage_ ? "the X server's damage reports, each followed by a grab of the screen's pixels"
                       : "grabs of the screen's pixels every 5 ms (no damage extension)";
    }

    // Waits until something is drawn, or `ms` pass; true when something was.
    bool waitForDrawing(int ms) {
        if (!damage_) {
            ::usleep(useconds_t(std::min(ms, 5)) * 1000);
            return true;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (true) {
            bool drawn = false;
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == damageEvent_ + XDamageNotify) drawn = true;
            }
            if (drawn) {
                // Reported again only after it is taken away.
                XDamageSubtract(display_, damage_, None, None);
                XFlush(display_);
                return true;
            }
            const auto left = until - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) return false;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(ConnectionNumber(display_), &readable);
            const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            timeval wait{long(micros / 1000000), long(micros % 1000000)};
            ::select(ConnectionNumber(display_) + 1, &readable, nullptr, nullptr, &wait);
        }
    }

    Grab grab() {
        Grab grab;
        const Window root = DefaultRootWindow(display_);
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, root, &attributes);
        if (!screen_ || screen_->width() != attributes.width || screen_->height() != attributes.height)
            screen_ = std::make_unique<SharedImage>(display_, attributes.width, attributes.height);
        const XImage* image = screen_->grab(root, 0, 0);
        if (!image) return grab;
        grab.width = image->width;
        grab.height = image->height;
        grab.pixels.resize(std::size_t(grab.width) * std::size_t(grab.height));
        const bool words = image->bits_per_pixel == 32;
        for (int y = 0; y < grab.height; ++y)
            for (int x = 0; x < grab.width; ++x)
                grab.pixels[std::size_t(y) * std::size_t(grab.width) + std::size_t(x)] =
                    std::uint32_t(words ? *reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line +
                                                                                   x * 4)
                                        : XGetPixel(const_cast<XImage*>(image), x, y)) &
                    0xffffffu;
        return grab;
    }

    // The last top-level window the process shows, by the process number on it; none yet.
    // With no window manager, top-level windows are the root's own children.
    Window windowOf(pid_t pid) const {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        if (pidAtom == None) return None;
        Window root = 0, parent = 0, found = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return None;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* value = nullptr;
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &value) == Success &&
                value && format == 32 && items == 1 && pid_t(*reinterpret_cast<unsigned long*>(value)) == pid)
                found = children[i];
            if (value) XFree(value);
        }
        if (children) XFree(children);
        return found;
    }

    // Where the process's window lies on the screen: left, top, width, height; all 0 while
    // it shows none.
    std::array<int, 4> placeOf(pid_t pid) const {
        const Window window = windowOf(pid);
        XWindowAttributes attributes;
        if (window == None || !XGetWindowAttributes(display_, window, &attributes)) return {0, 0, 0, 0};
        return {attributes.x, attributes.y, attributes.width, attributes.height};
    }

    // A key to the process's window, focused first, as there is no window manager to give
    // it; sent from here, since starting a tool to send it took 18 ms the reader never waits.
    void press(pid_t pid, KeySym symbol) const {
        const Window window = windowOf(pid);
        if (window == None) return;
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
        const KeyCode key = XKeysymToKeycode(display_, symbol);
        XTestFakeKeyEvent(display_, key, True, CurrentTime);
        XTestFakeKeyEvent(display_, key, False, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_ = nullptr;
    Damage damage_ = 0;
    int damageEvent_ = 0;
    std::unique_ptr<SharedImage> screen_; // the screen's size, made at the first grab
};

// ---- the comparison

// The median of the pairs' ratios, ours[i] / theirs[i], over the pairs where both were
// measured; 0 for none.
inline double medianRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (ours[i] > 0 && theirs[i] > 0) ratios.push_back(ours[i] / theirs[i]);
    return median(ratios);
}

// The lowest and highest of the pairs' ratios, for a benchmark to show their spread.
inline std::pair<double, double> ratioSpread(const std::vector<double>& ours, const std::vector<double>& theirs) {
    double low = 0, high = 0;
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
        if (ours[i] <= 0 || theirs[i] <= 0) continue;
        const double ratio = ours[i] / theirs[i];
        low = low == 0 ? ratio : std::min(low, ratio);
        high = std::max(high, ratio);
    }
    return {low, high};
}

inline int coresGiven() {
    const int count = CPU_COUNT(&programCores());
    return count > 0 ? count : -1;
}

// The benchmark's own thread (its grabs, its reading of them, its key presses) runs apart from
// the cores it was given, as the stopwatch's does: on BENCH_WATCH_CORE when set, else on the
// machine's other cores, if it has any. On two cores its grabs took turns from the program it
// timed, and its figures stood above the stopwatch's. The programs it starts still run on the
// cores it was given. Called first, before any thread is made; says where the watching runs.
inline QString watchApart() {
    programCores();
    bool set = false;
    const int core = qEnvironmentVariableIntValue("BENCH_WATCH_CORE", &set);
    cpu_set_t apart;
    CPU_ZERO(&apart);
    if (set) {
        if (core >= 0 && core < CPU_SETSIZE && !CPU_ISSET(core, &programCores())) CPU_SET(core, &apart);
    } else {
        for (int c = 0, online = int(sysconf(_SC_NPROCESSORS_ONLN)); c < online && c < CPU_SETSIZE; ++c)
            if (!CPU_ISSET(c, &programCores())) CPU_SET(c, &apart);
    }
    const bool moved = CPU_COUNT(&apart) > 0 && sched_setaffinity(0, sizeof apart, &apart) == 0;
    if (set && !moved)
        return QStringLiteral("the benchmark's grabs run on the same cores (BENCH_WATCH_CORE=%1 refused)").arg(core);
    if (!moved) return QStringLiteral("the benchmark's grabs run on the same cores (no other core)");
    if (set) return QStringLiteral("the benchmark's grabs run on core %1, apart").arg(core);
    return QStringLiteral("the benchmark's grabs run on the machine's %1 other cores, apart").arg(CPU_COUNT(&apart));
}

} // namespace lumera::bench
