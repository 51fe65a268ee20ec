#pragma once

#include "settings/SettingsHost.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <optional>

class QKeyEvent;
class QWindow;

namespace lumera {

// Which global shortcut is being recorded, in which window, and the combinations stored
// during this run, so every view showing a shortcut follows at once. One shared instance;
// main thread only.
class ShortcutRecording : public QObject {
    Q_OBJECT
public:
    using Shortcut = SettingsHost::Shortcut;

    static ShortcutRecording& shared();
    explicit ShortcutRecording(QObject* parent = nullptr);
    ~ShortcutRecording() override;

    void setHost(SettingsHost* host) { this->host = host; }
    std::optional<Shortcut> action() const { return recording; }
    bool isRecording() const { return recording.has_value() || watching; }
    // The combination saved here during this run, else the stored one, else the default.
    KeyCombo current(Shortcut shortcut) const;
    KeyCombo defaultCombo(Shortcut shortcut) const;
    static Shortcut other(Shortcut shortcut);

    // Records `shortcut` in the focused window; nothing happens without one.
    void start(Shortcut shortcut, QWindow* window);
    void stop();
    // True when the key is used up.
    bool handle(bool escape, const std::optional<KeyCombo>& combo);
    void save(const KeyCombo& combo, Shortcut shortcut);
    // Puts a shortcut back to its default; when the other one holds that default, the two swap.
    void restore(Shortcut shortcut);
    // Whether a key passes untouched while recording: the desktop's own Ctrl shortcuts for
    // quit, close, select all, copy, paste, cut and undo.
    static bool passesThrough(int key, Qt::KeyboardModifiers held);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<SettingsHost> host; // the window's, which may close first
    std::optional<Shortcut> recording;
    std::map<Shortcut, KeyCombo> combos;
    QPointer<QWindow> window;
    bool watching = false;
};

} // namespace lumera
