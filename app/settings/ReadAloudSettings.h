#pragma once

#include "Speech/InstalledVoice.h"
#include "settings/SettingsMenu.h"

#include <vector>

namespace lumera {

class SettingsRow;

// The read-aloud voice row: the best installed voice first (stored as the empty text),
// then the voices of the system's language.
namespace ReadAloudSettings {

QString voiceLabel(const InstalledVoice& voice);
std::vector<SettingsMenu::Option> options(const std::vector<InstalledVoice>& voices, const QString& language);
SettingsRow* makeRow(QWidget* parent);

} // namespace ReadAloudSettings

} // namespace lumera
