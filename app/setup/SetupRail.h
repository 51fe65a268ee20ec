#pragma once

#include "setup/SetupStep.h"
#include "style/AccessibleControl.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumera {

class ReadingPoint;

// The footer's rail: the four steps after the welcome as dots on a thin track, labels
// under them that move there, and the reading point sliding to the current one.
class SetupRail : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double spacing = 96;
    static constexpr double dot = 9;

    explicit SetupRail(SetupStep step, QWidget* parent = nullptr);

    void setStep(SetupStep step);
    SetupStep step() const { return current; }
    // Where the rail's step i stands: its dot's centre.
    QPointF dotCentre(int place) const;
    // The step whose label lies under a point, if any.
    std::optional<SetupStep> stepAt(const QPointF& point) const;

    QSize sizeHint() const override;

signals:
    void go(SetupStep step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int place(SetupStep step);
    void placeMarker(double position);

    SetupStep current;
    double markerAt;
    ReadingPoint* marker;
    QPointer<QVariantAnimation> slide;
};

} // namespace lumera
