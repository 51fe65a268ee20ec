/*
 * Makes the settings row for the reading voice: lists the installed voices for the system
 * language, selects the stored id and writes a new choice back to the shared preferences.
 */
#include "settings/ReadAloudSettings.h"

#include "Speech/SystemVoice.h"
#include "Speech/VoicePick.h"
#include "settings/Preferences.h"
#include "settings/SettingsRow.h"

namespace lumera {

// A voice named "Ada" with language "en-GB" reads "Ada (en-GB), " followed by its quality label.
QString ReadAloudSettings::voiceLabel(const InstalledVoice& voice) {
    return voice.name + QStringLiteral(" (") + voice.language + QStringLiteral("), ") +
           InstalledVoice::label(voice.quality);
}

std::vector<SettingsMenu::Option> ReadAloudSettings::options(const std::vector<InstalledVoice>& voices,
                                                             const QString& language) {
    const auto best = VoicePick::best(voices, language, language);
    // The first option carries an empty id, the same value as the registered default, so it is
    // offered even when no voice is found; its label then names none.
    std::vector<SettingsMenu::Option> made{
        {QString(), best ? QStringLiteral("Best installed: ") + voiceLabel(*best) : QStringLiteral("Best installed")}};
    for (const InstalledVoice& voice : VoicePick::choices(voices, language))
        made.push_back({voice.id, voiceLabel(voice)});
    return made;
}

SettingsRow* ReadAloudSettings::makeRow(QWidget* parent) {
    auto* menu = new SettingsMenu;
    // The voices are listed once per run: espeak-ng reads its voice files to list them.
    static const std::vector<InstalledVoice> voices = SystemVoice::installedVoices();
    menu->setOptions(options(voices, SystemVoice::systemLanguage()));
    Preferences& preferences = Preferences::shared();
    menu->setSelection(preferences.macVoice());
    // Capturing by reference holds up because the shared preferences are never deleted; the
    // connection itself ends with the menu.
    QObject::connect(menu, &SettingsMenu::chosen, menu, [&preferences](const QVariant& value) {
        preferences.set(QString::fromLatin1(ReaderSettings::macVoiceKey), value.toString());
    });
    auto* row = new SettingsRow(QStringLiteral("Read aloud voice"), menu, parent);
    row->setDetail(QStringLiteral("Add voices with espeak-ng"));
    return row;
}

} // namespace lumera
