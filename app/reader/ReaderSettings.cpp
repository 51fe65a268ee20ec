/*
 * Each getter reads the shared QSettings afresh and turns the raw value into a type the session
 * can use, so no copy is held here that could go stale. A missing or unreadable value ends in a
 * fallback or an empty result, chosen by each getter. The setters write to the same keys without
 * checking ranges, so limits apply on reading.
 */
#include "reader/ReaderSettings.h"

#include "reader/ModelChoice.h"

#include "Library/Highlights/MarginThread.h"
#include "Reading/ReadingPace.h"

#include <QSettings>
#include <QStringList>

namespace lumera {

ReaderSettings::ReaderSettings() : settings_(std::make_shared<QSettings>()) {}

ReaderSettings::ReaderSettings(std::shared_ptr<QSettings> settings)
    : settings_(std::move(settings)) {}

std::optional<ReaderSettings::ReadingAid> ReaderSettings::readingAid() const {
    const QString raw = settings_->value(readingAidKey).toString();
    if (raw == QLatin1String("none"))
        return ReadingAid::none;
    if (raw == QLatin1String("guide"))
        return ReadingAid::guide;
    if (raw == QLatin1String("speed"))
        return ReadingAid::speed;
    return std::nullopt;
}

bool ReaderSettings::guideIsTimed() const {
    return settings_->value(guidePaceKey).toString() == QLatin1String("timed");
}

void ReaderSettings::setGuidePace(const QString& raw) {
    settings_->setValue(guidePaceKey, raw);
}

int ReaderSettings::guideWPM() const {
    bool ok = false;
    const int wpm = settings_->value(guideWPMKey).toInt(&ok);
    return ok ? wpm : 0;
}

void ReaderSettings::setGuideWPM(int wpm) {
    settings_->setValue(guideWPMKey, wpm);
}

QString ReaderSettings::macVoice() const {
    return settings_->value(macVoiceKey).toString();
}

bool ReaderSettings::readsWithClaude(const QSettings& settings) {
    return settings.value(readWithClaudeKey, readWithClaudeByDefault).toBool();
}

// Only a missing key gives none; a stored empty text still comes back as a value, and
// resolvedModel passes on either case.
std::optional<QString> ReaderSettings::model() const {
    const QVariant value = settings_->value(modelKey);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

QString ReaderSettings::resolvedModel() const {
    return ModelChoice::resolvedID(model());
}

// The lumera:: prefix is needed because this method's own name hides the free function that parses
// the text.
MarginShow ReaderSettings::marginShow() const {
    return lumera::marginShow(settings_->value(marginShowKey).toString()).value_or(MarginShow::margin);
}

void ReaderSettings::setWPM(int wpm) {
    settings_->setValue(wpmKey, wpm);
}

WordFont ReaderSettings::wordFont() const {
    return settings_->value(wordFontKey).toString() == QLatin1String("serif") ? WordFont::serif : WordFont::sans;
}

// 300 applies only when the key is missing.
int ReaderSettings::storedWPM() const {
    return settings_->value(wpmKey, 300).toInt();
}

// Both bounds are included: 1200 is kept, while 90, 1201 or text that is no number gives the
// average.
int ReaderSettings::readingPace() const {
    bool ok = false;
    const int stored = settings_->value(readingPaceKey).toInt(&ok);
    return ok && stored >= 100 && stored <= 1200 ? stored : ReadingPace::average;
}

// An unchanged pace causes no write.
void ReaderSettings::setReadingPace(int wordsAMinute) {
    if (settings_->value(readingPaceKey).toInt() != wordsAMinute)
        settings_->setValue(readingPaceKey, wordsAMinute);
}

} // namespace lumera
