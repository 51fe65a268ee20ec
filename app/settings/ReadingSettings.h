#pragma once

#include "settings/SettingsMenu.h"

#include <QWidget>

namespace lumera {

class Preferences;

// The Reading tab: whether the panes fold while reading, the aid new documents start with,
// the guide's pace, the voice and the speed-reading pace. Every choice is stored at once.
class ReadingSettings : public QWidget {
    Q_OBJECT
public:
    explicit ReadingSettings(Preferences& preferences, QWidget* parent = nullptr);

    // 150 to 900 in steps of 25, and the current pace last when it is none of them.
    static std::vector<SettingsMenu::Option> paceOptions(int current);
};

} // namespace lumera
