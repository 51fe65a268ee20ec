#pragma once

#include "style/Palette.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace lumera {

// A small red-orange dot where reading goes on; it breathes when asked, unless motion
// should stay still. Hidden from accessibility.
class ReadingPoint : public QWidget {
    Q_OBJECT
public:
    ReadingPoint(double size, bool breathing, QWidget* parent = nullptr);
    void setBreathing(bool breathing);
    // The dot's scale and the halo's scale and opacity at a breath from 0 to 1.
    struct Look {
        double scale = 1;
        double haloScale = 0.5;
        double haloOpacity = 0;
    };
    static Look look(bool active, double breath);
    bool active() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    double side;
    bool breathes;
    bool wasActive = false;
    double breath = 0;
    QPointer<QVariantAnimation> breathing;
};

// Claude's circular mark, pulsing while Claude works unless motion should stay still.
class ClaudeMark : public QWidget {
    Q_OBJECT
public:
    ClaudeMark(double size, bool working, Palette::Member tint, QWidget* parent = nullptr);
    void setWorking(bool working);
    // Opacity and scale at a pulse from 0 to 1.
    static std::pair<double, double> look(bool working, double pulse);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void follow();

    double side;
    bool isWorking;
    Palette::Member tint;
    double pulse = 0;
    QPointer<QVariantAnimation> pulsing;
};

} // namespace lumera
