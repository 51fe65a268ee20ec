#include "reader/ReaderSettings.h"

#include <QSettings>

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

bool ReaderSettings::readWithClaude() const {
    return settings_->value(readWithClaudeKey, false).toBool();
}

std::optional<QString> ReaderSettings::model() const {
    const QVariant value = settings_->value(modelKey);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

ReaderSettings::MarginShow ReaderSettings::marginShow() const {
    const QString raw = settings_->value(marginShowKey).toString();
    if (raw == QLatin1String("marks"))
        return MarginShow::marks;
    if (raw == QLatin1String("off"))
        return MarginShow::off;
    return MarginShow::margin;
}

std::optional<QString> ReaderSettings::claudeCodePath() const {
    const QString path = settings_->value(claudeCodePathKey).toString();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void ReaderSettings::setWPM(int wpm) {
    settings_->setValue(wpmKey, wpm);
}

int ReaderSettings::storedWPM() const {
    return settings_->value(wpmKey, 300).toInt();
}

} // namespace lumera
