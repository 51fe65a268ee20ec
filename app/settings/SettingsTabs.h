#pragma once

#include "settings/Preferences.h"
#include "style/AccessibleControl.h"

#include <QWidget>

namespace lumera {

// The bar of the four tabs: the chosen one medium in ink on a shaded capsule.
class SettingsTabs : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int height = 30;
    static constexpr int spacing = 4;
    static constexpr int padding = 16;

    explicit SettingsTabs(QWidget* parent = nullptr);

    void setSelection(SettingsTab tab);
    SettingsTab selection() const { return chosen; }
    QRectF tabRect(SettingsTab tab) const;

    QSize sizeHint() const override;

signals:
    void chosenTab(SettingsTab tab);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void choose(SettingsTab tab);

    SettingsTab chosen = SettingsTab::reading;
};

} // namespace lumera
