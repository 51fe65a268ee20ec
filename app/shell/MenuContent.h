#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>

namespace lumera {

class Commands;
class DesktopHost;

// The tray icon and its menu, built anew each time it opens from what the app model
// shows now: the shortcut labels, the accessibility item and the notice.
class MenuContent : public QObject {
    Q_OBJECT
public:
    // A tab puts the shortcut in the menu's own shortcut column, aligned with the others.
    static constexpr const char* readSelectionTitle = "Read Selection\t";
    static constexpr const char* resumeReadingTitle = "Resume Reading\t";

    MenuContent(DesktopHost& desktop, const Commands& commands, const QIcon& icon,
                QObject* parent = nullptr);

    QMenu& menu() { return items; }
    QSystemTrayIcon& icon() { return tray; }
    // Fills the menu in its order; the tray does it before the menu opens.
    void build();

    // The tray's symbol, drawn from an SVG whose strokes take `colour`; a plain mark when
    // the file is missing.
    static QIcon symbol(const QString& svgPath, const QColor& colour);

private:
    DesktopHost& desktop;
    const Commands& commands;
    QMenu items;
    QSystemTrayIcon tray;
};

} // namespace lumera
