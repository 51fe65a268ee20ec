/*
 * Holds the two margin settings in memory and in QSettings; each setter updates the field and the
 * stored value before it signals, so listeners read the new one.
 */
#include "margin/MarginDisplay.h"

#include <QSettings>

namespace lumera {

// A value that is missing or not recognised falls back to margin and ask.
MarginDisplay::MarginDisplay(std::shared_ptr<QSettings> settings)
    : settings_(std::move(settings)),
      show_(marginShow(settings_->value(QString::fromLatin1(showKey)).toString())
                .value_or(MarginShow::margin)),
      speak_(marginSpeak(settings_->value(QString::fromLatin1(speakKey)).toString())
                 .value_or(MarginSpeak::ask)) {}

// Never deleted, so it stays usable during shutdown.
MarginDisplay& MarginDisplay::shared() {
    static MarginDisplay* display = new MarginDisplay(std::make_shared<QSettings>());
    return *display;
}

void MarginDisplay::setShow(MarginShow show) {
    show_ = show;
    settings_->setValue(QString::fromLatin1(showKey), rawValue(show));
    emit showChanged();
}

void MarginDisplay::setSpeak(MarginSpeak speak) {
    speak_ = speak;
    settings_->setValue(QString::fromLatin1(speakKey), rawValue(speak));
    emit speakChanged();
}

} // namespace lumera
