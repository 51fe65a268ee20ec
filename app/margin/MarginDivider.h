#pragma once

#include "style/AccessibleControl.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace lumera {

// What the divider reads and writes of the window: its width, the boundary between page and
// notes for a share, the share a boundary at some x gives, and the notes share itself.
struct MarginDividerDesk {
    std::function<double()> window;
    std::function<double(std::optional<double> share)> boundary;
    std::function<double(double landingAt)> shareAt;
    std::function<std::optional<double>()> share;
    std::function<void(std::optional<double>)> setShare;
};

// The drag handle between the page and the margin column: a strip 24 wide on the boundary
// that shows a hairline while the pointer is over it. Dragging moves the line to where the
// boundary would land and sets the notes share on release; a double-click returns to the
// automatic width. Made as a child of the window's root, covering only its strip; the line
// is a sibling that never takes the pointer. A screen reader meets a separator whose
// "Automatic width" action does what the double-click does.
class MarginDivider : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr double strip = 24;
    static constexpr double top = 52;
    static constexpr double bottomInset = 12;

    explicit MarginDivider(MarginDividerDesk desk, QWidget* parent);
    ~MarginDivider() override;

    // Places the strip and the line on the boundary for the window's present height.
    void place();
    double boundary() const;
    std::optional<double> landing() const { return landing_; }
    bool hovering() const { return hovering_; }
    QWidget* line() const { return line_; }
    double lineOpacity() const { return lineOpacity_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);
    void placeLine();
    void returnToAutomatic();
    double landingFor(double x) const;

    MarginDividerDesk desk_;
    QPointer<QWidget> line_;
    bool hovering_ = false;
    std::optional<double> pressX_;
    std::optional<double> landing_;
    double lineOpacity_ = 0;
    QPointer<QVariantAnimation> fading_;
};

} // namespace lumera
