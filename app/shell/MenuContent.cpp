/*
 * Keeps a tray icon whose menu is cleared and filled again on every aboutToShow, so that it reads
 * the desktop's shortcut labels, accessibility trust and notice at that moment. The commands
 * supply the actions, and build rewrites the text of two of them. The desktop and the commands are
 * held by reference and must outlive this object.
 */
#include "shell/MenuContent.h"

#include "commands/Commands.h"
#include "shell/DesktopHost.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace lumera {

MenuContent::MenuContent(DesktopHost& desktop, const Commands& commands, const QIcon& icon,
                         QObject* parent)
    : QObject(parent), desktop(desktop), commands(commands) {
    connect(&items, &QMenu::aboutToShow, this, &MenuContent::build);
    tray.setIcon(icon);
    tray.setToolTip(QStringLiteral("Lumera"));
    tray.setContextMenu(&items);
    // A left click opens the same menu, as a menu-bar item would.
    connect(&tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click. The context click is already served by setContextMenu, so
        // answering it here would ask for the menu twice.
        if (reason == QSystemTrayIcon::Trigger)
            items.popup(tray.geometry().bottomLeft());
    });
    build();
}

void MenuContent::build() {
    // Actions the menu owns are deleted here, so no pointer to one may be kept from one build to
    // the next.
    items.clear();
    // The global shortcuts' labels stand after their commands, as the tray has no keys.
    if (QAction* read = commands.addTo(items, QStringLiteral("selection"), Commands::Keys::hidden))
        read->setText(QString::fromLatin1(readSelectionTitle) + desktop.selectionShortcut());
    if (QAction* resume = commands.addTo(items, QStringLiteral("resume"), Commands::Keys::hidden))
        resume->setText(QString::fromLatin1(resumeReadingTitle) + desktop.resumeShortcut());
    items.addSeparator();
    commands.addTo(items, QStringLiteral("hub"));
    commands.addTo(items, QStringLiteral("settings"));
    commands.addTo(items, QStringLiteral("setup"));
    if (!desktop.accessibilityTrusted()) {
        items.addSeparator();
        commands.addTo(items, QStringLiteral("accessibility"));
    }
    if (auto notice = desktop.notice()) {
        items.addSeparator();
        QAction* line = items.addAction(*notice);
        // Disabled, so the notice reads as a line of text and cannot be chosen.
        line->setEnabled(false);
    }
    items.addSeparator();
    commands.addTo(items, QStringLiteral("quit"), Commands::Keys::hidden);
}

QIcon MenuContent::symbol(const QString& svgPath, const QColor& colour) {
    QFile file(svgPath);
    QByteArray svg;
    // The colour is written as #rrggbb, which drops its transparency. A file that cannot be opened
    // leaves the data empty, so the renderer below is invalid and the plain mark is drawn.
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll().replace("currentColor", colour.name().toLatin1());
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(svg);
        if (renderer.isValid()) {
            renderer.render(&painter, QRectF(0, 0, size, size));
        } else {
            painter.setPen(QPen(colour, size / 10.0));
            // At size 16 the three lines stand at heights 4, 8 and 12, run from 3.2 to 12.8 and
            // are 1.6 thick.
            for (int row = 1; row <= 3; ++row)
                painter.drawLine(QPointF(size * 0.2, size * row / 4.0), QPointF(size * 0.8, size * row / 4.0));
        }
        // The painter must let go of the pixmap before the icon copies it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace lumera
