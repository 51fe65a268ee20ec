#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace lumera {

class InkSwitch;
class Pressable;
class ReaderSession;
class SettingsPills;

// The aids panel that the aids button opens: one row per aid with a line on what it does,
// the control that switches it and its key. The guide's pills and the read-aloud switch
// keep the panel open; "Start" closes it and turns to speed reading.
class AidsPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 400;
    static constexpr int padding = 16;
    static constexpr double corner = 12; // the popover's card

    AidsPanel(ReaderSession& session, std::function<void()> close, QWidget* parent = nullptr);

    SettingsPills* guidePills() const { return pills_; }
    InkSwitch* readAloudSwitch() const { return switch_; }
    Pressable* startButton() const { return start_; }
    bool speedRowShows() const;
    // The texts of the rows shown, titles and subtitles in order (for the panel's tests).
    QStringList rowTexts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* addRow(const QString& title, const QString& subtitle, QWidget* control, const QString& key);
    void refresh();

    QPointer<ReaderSession> session_;
    std::function<void()> close_;
    std::vector<QWidget*> rows_;
    SettingsPills* pills_ = nullptr;
    QWidget* speedRow_ = nullptr;
    InkSwitch* switch_ = nullptr;
    Pressable* start_ = nullptr;
};

} // namespace lumera
