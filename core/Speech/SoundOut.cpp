#include "Speech/SoundOut.h"

#include <chrono>
#include <pulse/simple.h>
#include <thread>

namespace lumera {

namespace {

class PacedSilence : public SoundOut {
public:
    void play(const qint16*, std::size_t count, int rate) override {
        if (rate > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(double(count) / rate));
    }
    void drain() override {}
    void discard() override {}
};

class Instant : public SoundOut {
public:
    void play(const qint16*, std::size_t, int) override {}
    void drain() override {}
    void discard() override {}
};

// The sound server through its simple blocking stream, opened again when the rate changes.
// A small buffer keeps the words told close to the words heard.
class SoundServer : public SoundOut {
public:
    ~SoundServer() override { close(); }

    bool open(int rate) {
        if (stream_ && rate_ == rate)
            return true;
        if (unreachable_)
            return false;
        close();
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(rate), 1};
        const uint32_t tenth = uint32_t(rate / 10 * 2);
        const pa_buffer_attr buffer{uint32_t(-1), tenth, uint32_t(-1), uint32_t(-1), uint32_t(-1)};
        int error = 0;
        stream_ = pa_simple_new(nullptr, "Lumera", PA_STREAM_PLAYBACK, nullptr, "Read aloud", &spec,
                                nullptr, &buffer, &error);
        rate_ = stream_ ? rate : 0;
        // Without a server, asking again for every sentence would only add delays.
        unreachable_ = stream_ == nullptr;
        return stream_ != nullptr;
    }

    void play(const qint16* samples, std::size_t count, int rate) override {
        if (!open(rate)) {
            fallback_.play(samples, count, rate);
            return;
        }
        int error = 0;
        if (pa_simple_write(stream_, samples, count * sizeof(qint16), &error) < 0) {
            close();
            fallback_.play(samples, count, rate);
        }
    }
    void drain() override {
        int error = 0;
        if (stream_)
            pa_simple_drain(stream_, &error);
    }
    void discard() override {
        int error = 0;
        if (stream_)
            pa_simple_flush(stream_, &error);
    }
    double unheard() override {
        int error = 0;
        if (!stream_)
            return 0;
        const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
        return latency == pa_usec_t(-1) ? 0 : double(latency) / 1e6;
    }

private:
    void close() {
        if (stream_)
            pa_simple_free(stream_);
        stream_ = nullptr;
        rate_ = 0;
    }

    pa_simple* stream_ = nullptr;
    int rate_ = 0;
    bool unreachable_ = false;
    PacedSilence fallback_;
};

} // namespace

std::unique_ptr<SoundOut> SoundOut::system() { return std::make_unique<SoundServer>(); }
std::unique_ptr<SoundOut> SoundOut::paced() { return std::make_unique<PacedSilence>(); }
std::unique_ptr<SoundOut> SoundOut::instant() { return std::make_unique<Instant>(); }

} // namespace lumera
