#include "reader/ReadAloud.h"

#include <QPointer>

namespace lumera {

ReadAloud::ReadAloud(MakeVoice makeVoice, QObject* parent)
    : QObject(parent), makeVoice_(std::move(makeVoice)) {}

ReadAloud::~ReadAloud() {
    if (engine_)
        engine_->stop();
}

SpeechEngine& ReadAloud::system() {
    if (!system_)
        system_ = makeVoice_();
    return *system_;
}

void ReadAloud::useVoice(std::unique_ptr<SpeechEngine> voice) {
    stop();
    system_ = std::move(voice);
}

void ReadAloud::speak(const std::vector<QString>& texts) {
    stop();
    SpeechEngine& voice = system();
    QPointer<ReadAloud> self(this);
    voice.onWord = [self](int index, TextRange range) {
        if (self && self->onWord)
            self->onWord(index, range);
    };
    voice.onFinish = [self] {
        if (self && self->onFinish)
            self->onFinish();
    };
    engine_ = &voice;
    voice.speak(texts);
}

void ReadAloud::stop() {
    if (engine_)
        engine_->stop();
    engine_ = nullptr;
}

} // namespace lumera
