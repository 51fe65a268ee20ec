/*
 * Keeps one frameless top-level widget around a capture card and places it on the primary screen.
 * Showing sizes and positions it before it becomes visible; while it is visible, the card's
 * resized signal runs the same placement again. The compositor is looked for once, at
 * construction, and the answer decides whether the corners are transparent or cut with a mask.
 */
#include "capture/CapturePanel.h"

#include "capture/CaptureCard.h"
#include "platform/X11Session.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>
#include <X11/Xlib.h>

namespace lumera {

namespace {

// Without a compositor, see-through corners would be drawn black; cut them instead.
bool compositing() {
    Display* display = X11Session::display();
    if (!display)
        return true;
    // A compositing manager owns the selection named after its screen, _NET_WM_CM_S0 for screen 0,
    // so a selection without an owner means there is none.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    Atom selection = XInternAtom(display, name.constData(), False);
    return XGetSelectionOwner(display, selection) != None;
}

} // namespace

CapturePanel::CapturePanel(CaptureModel& model) {
    panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                     Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint);
    panel->setWindowTitle(QStringLiteral("Lumera"));
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TranslucentBackground, compositing());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    card = new CaptureCard(model, true, std::nullopt, panel);
    layout->addWidget(card);
    QObject::connect(card, &CaptureCard::resized, panel, [this] {
        if (panel->isVisible())
            place();
    });
}

// The widget has no Qt parent, so it is deleted here; the card goes with it as its child.
CapturePanel::~CapturePanel() { delete panel; }

QPoint CapturePanel::origin(const QRect& available, const QSize& size) {
    // In an area 1920 wide starting at 0,0, a panel 380 wide gets x = 1920 - 380 - 16 = 1524 and y
    // = 16.
    return {available.x() + available.width() - size.width() - inset, available.y() + inset};
}

void CapturePanel::place() {
    QSize size = card->sizeHint();
    if (size.isEmpty())
        size = emptySize;
    panel->setFixedSize(size);
    // The mask is rebuilt at each placement because it must fit the size just set.
    if (!panel->testAttribute(Qt::WA_TranslucentBackground)) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), CaptureCard::radius, CaptureCard::radius);
        panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (screen)
        panel->move(origin(screen->availableGeometry(), size));
}

void CapturePanel::show() {
    place();
    panel->show();
    panel->raise();
}

void CapturePanel::orderOut() { panel->hide(); }

bool CapturePanel::isVisible() const { return panel->isVisible(); }

} // namespace lumera
