#pragma once

#include "settings/SettingsMenu.h"
#include "style/SettingsPills.h"

namespace lumera {

class InkSwitch;
class Preferences;

// Controls tied to one preference each: they show its value, write the reader's choice at
// once and follow a change made anywhere else.
namespace SettingsBindings {

// The pills show `read()` of the preference and write the chosen value under `key`.
SettingsPills* pills(Preferences& preferences, const QString& key, std::vector<SettingsPills::Option> options,
                     std::function<QVariant()> read);
InkSwitch* toggle(Preferences& preferences, const QString& key, const QString& label);

} // namespace SettingsBindings

} // namespace lumera
