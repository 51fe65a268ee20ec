/*
 * Catches key presses for the shortcut being recorded and keeps the combinations chosen during the
 * run. start() installs a filter on the whole application; eventFilter() narrows it to one window
 * and hands real keys to handle(), which cancels, refuses or saves. stop() undoes what start() set
 * up, and changed() tells the views to read the state again.
 */
#include "settings/ShortcutRecording.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace lumera {

ShortcutRecording& ShortcutRecording::shared() {
    // Allocated once and never deleted, so it can't be destroyed at exit before something that
    // still uses it.
    static ShortcutRecording* recording = new ShortcutRecording;
    return *recording;
}

ShortcutRecording::ShortcutRecording(QObject* parent) : QObject(parent) {}

ShortcutRecording::~ShortcutRecording() {
    // qApp is null once the application object has gone.
    if (watching && qApp) qApp->removeEventFilter(this);
}

ShortcutRecording::Shortcut ShortcutRecording::other(Shortcut shortcut) {
    return shortcut == Shortcut::selection ? Shortcut::resume : Shortcut::selection;
}

KeyCombo ShortcutRecording::current(Shortcut shortcut) const {
    const auto saved = combos.find(shortcut);
    if (saved != combos.end()) return saved->second;
    return host ? host->combo(shortcut) : KeyCombo{};
}

KeyCombo ShortcutRecording::defaultCombo(Shortcut shortcut) const {
    return host ? host->defaultCombo(shortcut) : KeyCombo{};
}

void ShortcutRecording::start(Shortcut shortcut, QWindow* focused) {
    // Ends an earlier recording first, so its window connection is dropped before window is
    // overwritten.
    if (isRecording()) stop();
    if (!focused) return;
    recording = shortcut;
    window = focused;
    // Let go while recording, so the keys now in use can be pressed again; stop() has the host
    // register its shortcuts afterwards.
    if (host) host->unregister(shortcut);
    // Losing the focus to another window or program ends the recording.
    connect(focused, &QWindow::activeChanged, this, [this] {
        if (window && !window->isActive() && isRecording()) stop();
    });
    qApp->installEventFilter(this);
    watching = true;
    emit changed();
}

void ShortcutRecording::stop() {
    if (watching) qApp->removeEventFilter(this);
    watching = false;
    if (window) disconnect(window, nullptr, this, nullptr);
    window = nullptr;
    const bool was = recording.has_value();
    // Cleared before changed() goes out, so listeners already see that nothing is being recorded.
    recording.reset();
    if (host) host->registerShortcuts();
    if (was) emit changed();
}

bool ShortcutRecording::passesThrough(int key, Qt::KeyboardModifiers held) {
    // Other bits, such as the keypad one, are masked off. Ctrl+C passes, while Ctrl+Shift+C
    // differs from plain Ctrl and is offered to the recording.
    const auto four = held & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (four != Qt::ControlModifier) return false;
    switch (key) {
    case Qt::Key_Q: case Qt::Key_W: case Qt::Key_A: case Qt::Key_C:
    case Qt::Key_V: case Qt::Key_X: case Qt::Key_Z: return true;
    default: return false;
    }
}

bool ShortcutRecording::handle(bool escape, const std::optional<KeyCombo>& combo) {
    if (!recording) return false;
    if (escape) {
        stop();
        return true;
    }
    // A refused key beeps but is used up, and the recording goes on for another try.
    if (!combo) {
        QApplication::beep();
        return true;
    }
    if (current(other(*recording)) == *combo) {
        QApplication::beep();
        return true;
    }
    // Saved before stop(), so the host has the new combination when it registers its shortcuts
    // again.
    save(*combo, *recording);
    stop();
    return true;
}

void ShortcutRecording::save(const KeyCombo& combo, Shortcut shortcut) {
    if (host) host->save(combo, shortcut);
    combos[shortcut] = combo;
    emit changed();
}

void ShortcutRecording::restore(Shortcut shortcut) {
    const KeyCombo now = current(shortcut);
    const KeyCombo standard = defaultCombo(shortcut);
    const Shortcut second = other(shortcut);
    // Say this shortcut has N, its default is D, and the other one has D: the other takes N and
    // this one D, so the two never share a combination.
    if (current(second) == standard) {
        // Written without save(), so changed() is emitted once, after both are in place.
        if (host) host->save(now, second);
        combos[second] = now;
    }
    save(standard, shortcut);
}

bool ShortcutRecording::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // Keys of another window (a floating panel) pass untouched.
    QWindow* target = qobject_cast<QWindow*>(watched);
    // A key can be delivered to the native window and to a widget in it; both are traced to the
    // same QWindow for the comparison.
    if (auto* widget = qobject_cast<QWidget*>(watched)) target = widget->window()->windowHandle();
    if (!target || target != window) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (passesThrough(key->key(), key->modifiers())) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // the menus' shortcuts leave the key to the recording
        return true;
    }
    const bool escape = key->key() == Qt::Key_Escape;
    switch (key->key()) {
    case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Shift: case Qt::Key_Meta:
    case Qt::Key_Super_L: case Qt::Key_Super_R: case Qt::Key_AltGr:
        // Used up silently; passed on to handle(), it could beep before the real key arrives.
        return true; // a modifier on its way to a key
    default: break;
    }
    return handle(escape, KeyCombo::fromKeyPress(key->nativeScanCode(), key->modifiers()));
}

} // namespace lumera
