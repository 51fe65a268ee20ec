#pragma once

#include <QWidget>

class QSlider;

namespace lumera {

class StyledLabel;

// A size in whole points between two ends: a 200-point track and "15 pt" beside it.
class SizeSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int trackWidth = 200;

    SizeSlider(const QString& accessibleLabel, int least, int most, QWidget* parent = nullptr);

    void setValue(double points);
    int value() const;
    static QString valueText(double points);
    QSlider* slider() const { return track; }

signals:
    void moved(int points);

private:
    QSlider* track;
    StyledLabel* shown;
};

} // namespace lumera
