/*
 * Paints the account line and derives its texts from the system account and the Claude Code label.
 * The name is read once, at construction, while the label and the selected state arrive through
 * setters that repaint. The text helpers are static and take their input as arguments, so they
 * work without a widget or a real account.
 */
#include "sidebar/AccountRow.h"

#include "sidebar/SidebarMetrics.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace lumera {

using SidebarMetrics::scaled;

// "Ada Lovelace,Room 3" is cut to "Ada Lovelace" and gives "Ada". A comment that is empty, blank
// or starts with a comma has no words, so the login name is returned whole.
QString AccountRow::firstName(const QString& gecos, const QString& login) {
    const QString full = gecos.section(QLatin1Char(','), 0, 0);
    const QStringList words = full.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words.isEmpty() ? login : words.front();
}

QString AccountRow::systemFirstName() {
    // getpwuid returns storage that a later call may overwrite; the strings are copied out before
    // this returns. An account without an entry gives an empty name.
    const passwd* entry = getpwuid(getuid());
    if (!entry) return {};
    return firstName(QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : ""),
                     QString::fromLocal8Bit(entry->pw_name ? entry->pw_name : ""));
}

QString AccountRow::initial(const QString& first) {
    return first.isEmpty() ? QString() : first.left(1).toUpper();
}

QString AccountRow::toolTipText(const std::optional<QString>& claudeCode) {
    const QString settings = QStringLiteral("Settings  Ctrl+,");
    return claudeCode ? settings + QStringLiteral("  ") + *claudeCode : settings;
}

QString AccountRow::accessibleText(const QString& first, const std::optional<QString>& claudeCode) {
    return QStringLiteral("Settings, ") + first + QStringLiteral(", ") +
           claudeCode.value_or(QStringLiteral("not connected"));
}

// The name is set before the body runs, as setClaudeCode builds the accessible name from it.
// Passing none here gives the row its tool tip and accessible name from the start.
AccountRow::AccountRow(QWidget* parent) : Pressable(parent), name(systemFirstName()) {
    setObjectName(QStringLiteral("HubAccountRow"));
    setCursor(Qt::PointingHandCursor);
    setClaudeCode(std::nullopt);
}

void AccountRow::setOn(bool value) {
    if (on == value) return;
    on = value;
    update();
}

void AccountRow::setClaudeCode(const std::optional<QString>& label) {
    claudeCode = label;
    setToolTip(toolTipText(label));
    setAccessibleName(accessibleText(name, label));
    update();
}

// The row shows fixed words; the label itself appears only in the tool tip and the accessible
// name.
QString AccountRow::statusText() const {
    return claudeCode ? QStringLiteral("Claude Code") : QStringLiteral("Not connected");
}

QSize AccountRow::sizeHint() const {
    return QSize(160, int(6 + TextStyle::body().line + TextStyle::label().line + 6));
}

void AccountRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::wash));
        painter.drawRoundedRect(rect(), SidebarMetrics::radius, SidebarMetrics::radius);
    }
    const TextStyle body = TextStyle::body();
    const TextStyle label = TextStyle::label();
    // The circle is wider than its column and hangs over evenly: before scaling, it starts at 8 +
    // (18 - 20) / 2 = 7.
    const double column = scaled(18), circle = scaled(20);
    const QRectF avatar(8 + (column - circle) / 2, (height() - circle) / 2, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::paper));
    painter.drawEllipse(avatar);
    painter.setPen(QPen(Palette::color(Palette::edge, 0.11), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half the pen's 0.5 width, so the outline stays within the filled circle.
    painter.drawEllipse(avatar.adjusted(0.25, 0.25, -0.25, -0.25));
    label.draw(painter, avatar, initial(name), Palette::color(Palette::text), Qt::AlignCenter);

    const double left = 8 + column + 8;
    const double gear = 18;
    // Leaves 8 on both sides of the gear. With a width of 240 and a left of 34, the name gets 172
    // and ends at 206, and the gear starts at 214.
    const double textWidth = width() - left - 8 - gear - 8;
    const double top = (height() - body.line - label.line) / 2;
    body.draw(painter, QRectF(left, top, textWidth, body.line), name,
              Palette::color(on ? Palette::ink : Palette::text));
    double statusLeft = left;
    const double statusTop = top + body.line;
    if (claudeCode) {
        // Claude's small mark before the words.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::claude));
        painter.drawEllipse(QPointF(statusLeft + 2.5, statusTop + label.line / 2), 2.5, 2.5);
        // Past the mark's 5 of width and a gap of 4; without a program the words line up with the
        // name.
        statusLeft += 5 + 4;
    }
    label.draw(painter, QRectF(statusLeft, statusTop, width() - statusLeft, label.line), statusText(),
               Palette::color(Palette::muted), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    Icons::draw(painter, QRectF(width() - 8 - gear, 0, gear, height()), QStringLiteral("gearshape"),
                Palette::color(on ? Palette::ink : Palette::muted), 15);
}

} // namespace lumera
