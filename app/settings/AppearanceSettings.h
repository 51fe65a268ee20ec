#pragma once

#include "settings/Preferences.h"
#include "style/Typography.h"

#include <QVariant>
#include <QWidget>
#include <optional>

namespace lumera {

class Preferences;

// The Appearance tab: the light or dark look, the page's and the interface's typefaces and
// sizes, code and speed-reading typefaces, and Restore defaults. Typography stores each
// choice under its own key; the look applies at once.
class AppearanceSettings : public QWidget {
    Q_OBJECT
public:
    AppearanceSettings(Preferences& preferences, Typography& type, QWidget* parent = nullptr);

    // The face a set of cards shows as chosen: none while a family is chosen.
    static QVariant cardSelection(ReadingFace face, const std::optional<QString>& family);
    static void restoreDefaults(Preferences& preferences, Typography& type);
    static void applyTheme(AppTheme theme);
};

} // namespace lumera
