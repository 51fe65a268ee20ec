#pragma once

// Where synthesized speech is heard: the system's sound server, or nothing at all.

#include <QtGlobal>
#include <cstddef>
#include <memory>

namespace lumera {

class SoundOut {
public:
    virtual ~SoundOut() = default;

    // Plays mono 16-bit samples at `rate` Hz. Returns once they are queued, which takes about
    // as long as they last, so words can be told as they are heard.
    virtual void play(const qint16* samples, std::size_t count, int rate) = 0;
    // Waits until everything played has been heard.
    virtual void drain() = 0;
    // Drops what has not been heard yet.
    virtual void discard() = 0;
    // Seconds of what was played that are not yet heard.
    virtual double unheard() { return 0; }

    // The sound server when one answers, else silence that takes as long as the sound would.
    static std::unique_ptr<SoundOut> system();
    // Silence that takes as long as the sound would.
    static std::unique_ptr<SoundOut> paced();
    // Takes every sample at once: synthesis at full speed, heard by nobody.
    static std::unique_ptr<SoundOut> instant();
};

} // namespace lumera
