#pragma once

#include "setup/SetupStep.h"

#include <QWidget>

namespace lumera {

class Preferences;
class SettingsHost;

// The page as it will open: a part of the sample's first section in the reader's face and
// size, its bottom fading out.
class SampleMiniPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int tallest = 380;
    explicit SampleMiniPage(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The column beside a step's screen: what the step sets, shown as it will look.
class SetupPreview : public QWidget {
    Q_OBJECT
public:
    SetupPreview(SetupStep step, SettingsHost& host, Preferences& preferences, QWidget* parent = nullptr);

    // The line under the mini page for the stored reading aid.
    static QString aidNote(const QString& aid);
};

} // namespace lumera
