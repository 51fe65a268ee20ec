#pragma once

#include "Speech/InstalledVoice.h"
#include "Speech/SoundOut.h"
#include "Speech/SpeechEngine.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lumera {

// The system's voice: speaks texts one after another with espeak-ng, a short pause after
// each, and tells each word as it is heard. Synthesis and sound run on a thread of its own;
// every report comes back to the main thread, where reports of texts no longer queued are
// dropped. Main thread only, apart from that thread.
// A QObject only so that reports can be queued to the main thread and die with it.
class SystemVoice : public QObject, public SpeechEngine {
public:
    // The identifier of the voice the reader chose, read at each speak(); empty for none.
    using ChosenVoice = std::function<QString()>;

    // The pause after each text, in seconds.
    static constexpr double pauseAfter = 0.12;

    explicit SystemVoice(ChosenVoice chosen = {}, std::unique_ptr<SoundOut> sound = SoundOut::system());
    ~SystemVoice() override;

    void speak(const std::vector<QString>& texts) override;
    void stop() override;

    // The identifier of the voice for `texts`: the chosen one when it speaks their language,
    // else the best installed voice of that language; none for espeak-ng's default voice.
    // `systemLanguage` is a tag such as "en-GB".
    static std::optional<QString> voice(const std::vector<QString>& texts, const QString& chosen,
                                        const std::vector<InstalledVoice>& voices,
                                        const QString& systemLanguage);
    static std::vector<InstalledVoice> installedVoices();
    // The language of the system, as a tag such as "en-GB".
    static QString systemLanguage();

private:
    using Utterance = quint64;
    struct Job {
        Utterance id = 0;
        QString text;
        QString voice;
        quint64 generation = 0;
    };

    void work();
    bool stale(const Job& job) const { return job.generation != generation_.load() || quitting_; }
    void sound(const Job& job);
    void heardWord(Utterance id, TextRange range);
    void heardAll(Utterance id);

    // Main thread.
    ChosenVoice chosen_;
    std::optional<std::vector<InstalledVoice>> voices_;
    std::map<Utterance, int> queued_;
    std::optional<Utterance> last_;
    Utterance nextID_ = 0;

    // Shared with the speaking thread.
    std::unique_ptr<SoundOut> sound_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::atomic<quint64> generation_{0};
    std::atomic<bool> quitting_{false};
    std::thread thread_;
};

} // namespace lumera
