/*
 * Provides the outputs that speech can be played to: the sound server, silence that lasts as long
 * as the sound, and one that returns at once. The server output opens its stream on the first play
 * and hands samples to the paced silence when the stream cannot be had or fails, so the caller's
 * timing holds either way.
 */
#include "Speech/SoundOut.h"

#include "Speech/EspeakEngine.h"
#include "Speech/SpeechModule.h"

#include <chrono>
#include <thread>

namespace lumera {

namespace {

class PacedSilence : public SoundOut {
public:
    void play(const qint16*, std::size_t count, int rate) override {
        // The check avoids a division by zero; 441 samples at 22050 Hz sleep for 20 ms.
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

// The sound server through the speech module's blocking stream, opened again when the rate
// changes.
class SoundServer : public SoundOut {
public:
    bool open(int rate) {
        if (stream_ && rate_ == rate)
            return true;
        // Once an open has failed, each later play goes straight to the fallback for the life of
        // this object.
        if (unreachable_)
            return false;
        close();
        SpeechModule* speech = EspeakEngine::module();
        stream_ = speech ? speech->open(rate) : nullptr;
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
        if (!stream_->write(samples, count)) {
            // A failed write drops the stream but does not mark the server unreachable, so the
            // next play() tries one new open. The failed piece is paced as silence in full.
            close();
            fallback_.play(samples, count, rate);
        }
    }
    void drain() override {
        if (stream_)
            stream_->drain();
    }
    void discard() override {
        if (stream_)
            stream_->flush();
    }
    // Microseconds become seconds: 100000 gives 0.1. Without a stream nothing is pending, because
    // the fallback has already slept through its samples when play() returns.
    double unheard() override { return stream_ ? double(stream_->latency()) / 1e6 : 0; }

private:
    void close() {
        stream_.reset();
        rate_ = 0;
    }

    std::unique_ptr<SpeechModule::Stream> stream_;
    int rate_ = 0;
    bool unreachable_ = false;
    PacedSilence fallback_;
};

} // namespace

std::unique_ptr<SoundOut> SoundOut::system() { return std::make_unique<SoundServer>(); }
std::unique_ptr<SoundOut> SoundOut::paced() { return std::make_unique<PacedSilence>(); }
std::unique_ptr<SoundOut> SoundOut::instant() { return std::make_unique<Instant>(); }

} // namespace lumera
