#pragma once

#include "setup/welcome/HelloDemo.h"
#include "style/AccessibleControl.h"
#include "style/TextStyle.h"

#include <QPointer>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace lumera {

// The demonstration's three tabs, Send, Read and Ask. The shown pane's tab is in ink; while
// the scene tours, a line under it fills over the pane's dwell, else the line is full. A
// click on a tab hands the scene to the reader. A screen reader meets each tab as a page tab,
// selected while its pane shows, whose press picks it.
class HelloTabs : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    HelloTabs(HelloDemo& demo, bool compact, bool reduceMotion, QWidget* parent = nullptr);

    void setCompact(bool compact);
    // The strip comes in tab by tab when first shown.
    void setShown(bool shown);
    TextStyle titleStyle() const;
    QRectF tabRect(HelloDemo::Pane pane) const;
    // How far the shown pane's line has filled, 0 to 1; no line before a pane shows.
    double lineFill() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startLine();
    // The fill as the clock has it, the line drawn again, and a wait until its filled end
    // reaches the next pixel.
    void stepLine();
    void stopLine();
    QRectF lineRect(HelloDemo::Pane pane) const;
    // One tab's title and, when selected, its progress line, in `tab`.
    void drawTab(QPainter& painter, HelloDemo::Pane pane, const QRectF& tab) const;
    double bottomPadding() const { return compact ? 6 : 9; }

    HelloDemo& demo;
    bool compact;
    const bool reduceMotion;
    bool shown = false;
    double entrance = 0; // seconds into the entrance
    double fill = 1;
    double lineStart = 0; // when the filling line's pane was shown, on the scene's clock
    // A plain timer: the line needs no more than the event loop's own precision.
    QTimer* lineStep;
    std::optional<HelloDemo::Pane> drawnPane;
    bool drawnAuto = false;
    QPointer<QVariantAnimation> entranceAnimation;
};

} // namespace lumera
