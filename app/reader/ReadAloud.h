#pragma once

#include "Speech/SpeechEngine.h"

#include <QObject>
#include <functional>
#include <memory>

namespace lumera {

// The reading session's driver of Read aloud: hands texts to the system voice and passes its
// word and finish reports on. Made empty on first use; the voice is made when first needed.
class ReadAloud : public QObject {
    Q_OBJECT
public:
    using MakeVoice = std::function<std::unique_ptr<SpeechEngine>()>;

    explicit ReadAloud(MakeVoice makeVoice, QObject* parent = nullptr);
    ~ReadAloud() override;

    SpeechEngine::WordAction onWord;
    SpeechEngine::FinishAction onFinish;

    SpeechEngine& system();
    // Speaks with `voice` from now on, in place of the system voice.
    void useVoice(std::unique_ptr<SpeechEngine> voice);
    // The engine now speaking; none when stopped.
    SpeechEngine* engine() const { return engine_; }

    void speak(const std::vector<QString>& texts);
    void stop();

private:
    MakeVoice makeVoice_;
    std::unique_ptr<SpeechEngine> system_;
    SpeechEngine* engine_ = nullptr;
};

} // namespace lumera
