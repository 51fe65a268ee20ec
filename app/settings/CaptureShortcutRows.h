#pragma once

#include "settings/SettingsGroup.h"

namespace lumera {

class SettingsHost;
class SettingsRow;

// The "Shortcuts" group of the General tab and of the first run's capture step: the two
// global shortcuts, and under Read selection the desktop's accessibility bus it needs,
// "Allowed" once on, else a button that asks for it. It reads the bus again whenever the
// program comes back to the front.
class CaptureShortcutRows : public SettingsGroup {
    Q_OBJECT
public:
    enum class Access { allowed, waiting, ask };

    CaptureShortcutRows(SettingsHost& host, bool first, QWidget* parent = nullptr);
    ~CaptureShortcutRows() override;

    Access access() const { return shown; }

private:
    void follow();

    SettingsHost& host;
    SettingsRow* accessRow;
    bool asked = false;
    Access shown = Access::ask;
    bool drawn = false;
};

} // namespace lumera
