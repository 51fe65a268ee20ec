#pragma once

#include "style/Palette.h"
#include "style/Pressable.h"

#include <QWidget>

namespace lumera {

// The look of every control of the hub's bars: an icon in a 28-point square, ink when
// hovered, muted at rest, faint when disabled, on a faint wash while hovered.
namespace HubBarIcon {
constexpr double side = 28;
constexpr double corner = 8;
constexpr double washOpacity = 0.06;
Palette::Member iconColor(bool hovering, bool enabled);
bool washes(bool hovering, bool enabled);
// The icon's drawn size, following the interface text size.
double iconSide();
void draw(QPainter& painter, const QRectF& square, const QString& symbol, bool hovering,
          bool enabled);
} // namespace HubBarIcon

// An icon button of the hub's bars; its label is its tooltip and accessible name. It never
// takes keyboard focus.
class HubBarButton : public Pressable {
    Q_OBJECT
public:
    HubBarButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol;
};

} // namespace lumera
