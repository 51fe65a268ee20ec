#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>

class QTimer;
class QVariantAnimation;

namespace lumera {

class SectionRibbon;
class StyledLabel;

// The controls under the speed-read stage: progress by section, the time left in the
// section, back one sentence, play and pause, the speed, and the keys with the way back to
// the page. Each control calls the session; the band fades while the words play and comes
// back at once when they stop.
class SpeedReadChrome : public QWidget {
    Q_OBJECT
public:
    static constexpr double sidePadding = 24;
    static constexpr double bottomPadding = 12;
    static constexpr double playingOpacity = 0.35;
    static constexpr double playingOpacityWithContrast = 0.7;
    static constexpr double fadeDelay = 0.9;

    explicit SpeedReadChrome(ReaderSession& session, QWidget* parent = nullptr);

    // Minutes and seconds, "%d:%02d", after rounding halves away from zero; no hours.
    static QString timeLeftText(double seconds);
    // "Section 2 of 5"; empty when no section holds the position.
    static QString sectionText(const ReaderSession& session);
    // The band's opacity for the state.
    static double restingOpacity(bool playing, bool moreContrast);

    double opacity() const;
    SectionRibbon* ribbon() const { return ribbon_; }
    QWidget* playButton() const { return play_; }
    QWidget* backButton() const { return back_; }
    QString timeText() const;

private:
    void follow(ReaderSession::Field field);
    void refresh();
    void dim(bool playing);

    QPointer<ReaderSession> session_;
    SectionRibbon* ribbon_ = nullptr;
    StyledLabel* time_ = nullptr;
    StyledLabel* section_ = nullptr;
    StyledLabel* speed_ = nullptr;
    QWidget* play_ = nullptr;
    QWidget* back_ = nullptr;
    QWidget* stepper_ = nullptr;
    QPointer<QVariantAnimation> fading_;
    QTimer* waiting_ = nullptr;
    bool playing_ = false;
    // What the play button and the speed last showed: each frame of the words redraws only
    // what changed, since every redraw under the dimming renders the whole band again.
    std::optional<std::pair<bool, ReaderSession::Phase>> button_;
    std::optional<int> wpm_;
};

} // namespace lumera
