#pragma once

#include "settings/Preferences.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class SettingsHost;
class ShortcutRecording;

// The live samples beside the settings: the tab's settings at work on a page, a speed-read
// frame, code, sidebar rows or the shortcuts' key caps. Redrawn whenever a setting it shows
// changes.
class SettingsPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 264;

    SettingsPreview(Preferences& preferences, SettingsHost* host, QWidget* parent = nullptr);

    // The sentence under the Reading sample.
    static QString readingCaption(ReaderSettings::ReadingAid aid, int wpm);
    // The height of a sample sidebar row at an interface size.
    static int sidebarRowHeight(double interfaceSize);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    double paintPage(QPainter& painter, double top, bool heading);
    double paintWord(QPainter& painter, double top);
    double paintCode(QPainter& painter, double top);
    double paintSidebar(QPainter& painter, double top);
    double paintShortcuts(QPainter& painter, double top);

    Preferences& preferences;
    SettingsHost* host;
    SettingsTab shownTab = SettingsTab::reading;
    QPointer<QWidget> agents; // the agents preview while that tab shows
};

} // namespace lumera
