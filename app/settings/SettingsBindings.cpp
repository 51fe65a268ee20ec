/*
 * Makes a control, fills it from the preferences, then connects both directions: the control's
 * signal stores the new value, and the preferences' `changed` signal makes the control read again.
 * An empty key in `changed` refreshes the control whatever its own key is. The preferences are
 * held by reference and must outlive the control.
 */
#include "settings/SettingsBindings.h"

#include "style/InkSwitch.h"
#include "settings/Preferences.h"

namespace lumera {

SettingsPills* SettingsBindings::pills(Preferences& preferences, const QString& key,
                                       std::vector<SettingsPills::Option> options, std::function<QVariant()> read) {
    auto* control = new SettingsPills(std::move(options));
    control->setSelection(read());
    QObject::connect(control, &SettingsPills::chosen, control,
                     [&preferences, key](const QVariant& value) { preferences.set(key, value); });
    // The control is the context object, so the connection ends when it is destroyed. `read` is
    // copied into the lambda, as the parameter is gone by the time a change arrives.
    QObject::connect(&preferences, &Preferences::changed, control, [control, key, read](const QString& changed) {
        if (changed.isEmpty() || changed == key) control->setSelection(read());
    });
    return control;
}

InkSwitch* SettingsBindings::toggle(Preferences& preferences, const QString& key, const QString& label) {
    auto* control = new InkSwitch(label);
    control->setOn(preferences.value(key).toBool());
    QObject::connect(control, &InkSwitch::toggled, control,
                     [&preferences, key](bool on) { preferences.set(key, on); });
    QObject::connect(&preferences, &Preferences::changed, control, [control, &preferences, key](const QString& changed) {
        if (changed.isEmpty() || changed == key) control->setOn(preferences.value(key).toBool());
    });
    return control;
}

} // namespace lumera
