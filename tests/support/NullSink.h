#pragma once

// A sound server of the test's own with one null sink, so that speech plays the whole road to
// a server without a sound card, and a recorder on the sink's monitor that hears what arrives.
// While a NullSink lives, this process's sound goes to it (PULSE_SERVER).

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <pulse/simple.h>
#include <thread>
#include <vector>

namespace lumera::testing {

class NullSink {
public:
    NullSink() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty() || !folder_.isValid()) {
            why_ = "no pulseaudio program (scripts/setup installs it)";
            return;
        }
        socket_ = folder_.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
            environment.insert(QString::fromLatin1(name), folder_.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(program, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("--use-pid-file=no"), QStringLiteral("-n"),
                                QStringLiteral("--log-level=error"),
                                QStringLiteral("--load=module-null-sink sink_name=lumera_test"),
                                QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
        if (!server_.waitForStarted(5000)) {
            why_ = "pulseaudio did not start";
            return;
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!QFileInfo::exists(socket_) && std::chrono::steady_clock::now() < until &&
               server_.state() == QProcess::Running)
            QThread::msleep(20);
        if (!QFileInfo::exists(socket_)) {
            why_ = "pulseaudio made no socket";
            return;
        }
        const char* before = std::getenv("PULSE_SERVER");
        if (before)
            previous_ = before;
        hadPrevious_ = before != nullptr;
        qputenv("PULSE_SERVER", address());
    }

    ~NullSink() {
        if (hadPrevious_)
            qputenv("PULSE_SERVER", previous_);
        else
            qunsetenv("PULSE_SERVER");
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(3000)) {
                server_.kill();
                server_.waitForFinished(3000);
            }
        }
    }

    NullSink(const NullSink&) = delete;
    NullSink& operator=(const NullSink&) = delete;

    bool running() const { return why_.isEmpty(); }
    // Why the server is not running; empty while it is.
    const QByteArray& why() const { return why_; }
    QByteArray address() const { return "unix:" + socket_.toUtf8(); }
    static constexpr const char* monitor = "lumera_test.monitor";

private:
    QTemporaryDir folder_;
    QString socket_;
    QProcess server_;
    QByteArray why_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

// Records the null sink's monitor in 10 ms pieces on a thread of its own, noting when each
// piece held sound.
class SinkRecorder {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int rate = 22050;

    explicit SinkRecorder(const NullSink& sink) {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, 1};
        const pa_buffer_attr buffer{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1),
                                    uint32_t(rate / 100 * 2)};
        int error = 0;
        stream_ = pa_simple_new(sink.address().constData(), "Lumera tests", PA_STREAM_RECORD,
                                NullSink::monitor, "Listening", &spec, nullptr, &buffer, &error);
        if (!stream_)
            return;
        thread_ = std::thread([this] { listen(); });
        // An idle null sink wakes only when its long idle period ends, up to two seconds on:
        // sound played before then would wait for it, which no real sound card does.
        const auto until = Clock::now() + std::chrono::seconds(5);
        while (pieces().empty() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SinkRecorder() {
        quitting_ = true;
        if (thread_.joinable())
            thread_.join();
        if (stream_)
            pa_simple_free(stream_);
    }

    bool listening() const { return stream_ != nullptr && !pieces().empty(); }

    struct Piece {
        Clock::time_point at; // when it was read
        int peak = 0;         // the largest sample, in magnitude
    };
    std::vector<Piece> pieces() const {
        std::lock_guard guard(mutex_);
        return pieces_;
    }
    // The pieces with sound in them at or after `from`, in seconds of sound.
    double soundSince(Clock::time_point from) const {
        int count = 0;
        for (const Piece& piece : pieces())
            count += piece.at >= from && piece.peak > silence ? 1 : 0;
        return count * 0.01;
    }
    std::optional<Clock::time_point> firstSound() const {
        for (const Piece& piece : pieces())
            if (piece.peak > silence)
                return piece.at;
        return std::nullopt;
    }
    std::optional<Clock::time_point> lastSound() const {
        std::optional<Clock::time_point> last;
        for (const Piece& piece : pieces())
            if (piece.peak > silence)
                last = piece.at;
        return last;
    }

private:
    static constexpr int silence = 64;

    void listen() {
        std::vector<qint16> samples(rate / 100);
        while (!quitting_) {
            int error = 0;
            if (pa_simple_read(stream_, samples.data(), samples.size() * sizeof(qint16), &error) < 0)
                return;
            int peak = 0;
            for (const qint16 sample : samples)
                peak = std::max(peak, std::abs(int(sample)));
            std::lock_guard guard(mutex_);
            pieces_.push_back({Clock::now(), peak});
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> quitting_{false};
    mutable std::mutex mutex_;
    std::vector<Piece> pieces_;
};

} // namespace lumera::testing
