#include "hub/HubWindow.h"

#include "style/Palette.h"
#include "style/TextField.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTextEdit>

namespace lumera {

HubWindow::HubWindow(QSettings& settings, QWidget* parent)
    : QMainWindow(parent), settings(settings) {
    setWindowTitle(QStringLiteral("Lumera"));
    setObjectName(QString::fromLatin1(frameKey));
    // No least size of its own: the layout takes the view's and adds the menu bar's height,
    // so nothing of the view is cut at the bottom of the smallest window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!restoreGeometry(settings.value(frameKey).toByteArray())) {
        resize(firstWidth, firstHeight);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

    // The Copy command when no focused view takes it: a field being edited keeps its own.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        if (onCopy) onCopy();
    });
    addAction(copy);

    qApp->installEventFilter(this);
}

HubWindow::~HubWindow() {
    qApp->removeEventFilter(this);
}

// Whether the key comes from a text field holding the keyboard that let it climb: what the
// reader types into a field is never one of the window's one-key commands.
static bool typedIntoField(const QKeyEvent& event) {
    const QWidget* focused = QApplication::focusWidget();
    const bool field = qobject_cast<const QLineEdit*>(focused) ||
                       qobject_cast<const QTextEdit*>(focused) ||
                       qobject_cast<const QPlainTextEdit*>(focused);
    return field && TextField::keeps(event);
}

void HubWindow::keyPressEvent(QKeyEvent* event) {
    if (typedIntoField(*event)) {
        event->accept();
        return;
    }
    if (onKey && onKey(*event)) {
        event->accept();
        return;
    }
    // A cancel that reaches the window ends here without effect.
    if (event->key() == Qt::Key_Escape ||
        (event->key() == Qt::Key_Period && event->modifiers() == Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Observes presses anywhere in the window before their widget gets them; never consumes them.
// The menu bar keeps the keyboard once its menus close when nothing else in the window held
// it, and takes every Esc for itself: a press elsewhere takes the keyboard back from it, and
// the bar, no longer walked through, hands its keys to the window.
bool HubWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every event of the application passes here, each frame's paints and timers too: only
    // presses are looked at.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress)
        return QMainWindow::eventFilter(watched, event);
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    const bool barHolds = bar && QApplication::focusWidget() == bar;
    if (barHolds && watched == bar && event->type() == QEvent::KeyPress && !bar->activeAction() &&
        !QApplication::activePopupWidget()) {
        bar->clearFocus();
        QCoreApplication::sendEvent(this, event);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (barHolds && widget && widget->window() == this && widget != bar)
            bar->clearFocus();
    }
    if (event->type() == QEvent::MouseButtonPress && onMouseDown) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* press = static_cast<QMouseEvent*>(event);
        const bool ours = widget && widget->window() == this && widget->isWidgetType();
        const bool button =
            press->button() == Qt::LeftButton || press->button() == Qt::RightButton;
        // Qt offers a press again to each parent of a widget that ignores it: once is enough.
        const Press seen{press->timestamp(), press->globalPosition(), press->button()};
        if (ours && button && !(seen == lastPress)) {
            lastPress = seen;
            onMouseDown(*press);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void HubWindow::hideEvent(QHideEvent* event) {
    saveFrame();
    QMainWindow::hideEvent(event);
}

void HubWindow::closeEvent(QCloseEvent* event) {
    saveFrame();
    QMainWindow::closeEvent(event);
}

void HubWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && onResignActive)
        onResignActive();
    QMainWindow::changeEvent(event);
}

void HubWindow::saveFrame() {
    settings.setValue(frameKey, saveGeometry());
}

} // namespace lumera
