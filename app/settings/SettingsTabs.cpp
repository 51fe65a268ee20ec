/*
 * Draws the settings tabs by hand in a single widget and reports which one is picked. tabRect() is
 * the one source of geometry: painting, mouse hits, the size hint and the accessible parts all use
 * it, so they agree. A click or an accessible press goes through choose(), which moves the
 * selection and emits chosenTab(), while setSelection() moves it silently for callers that follow
 * a stored value.
 */
#include "settings/SettingsTabs.h"

#include "settings/SettingsLook.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

TextStyle tabStyle(bool chosen) { return chosen ? SettingsLook::medium(TextStyle::body()) : TextStyle::body(); }

} // namespace

SettingsTabs::SettingsTabs(QWidget* parent) : QWidget(parent), AccessibleControl(this, QAccessible::Grouping) {
    // Each tab is a button of its own, selected while it is the chosen one.
    setAccessibleParts(
        [this] {
            std::vector<AccessiblePart> parts;
            for (SettingsTab tab : allSettingsTabs) {
                AccessiblePart part;
                part.name = title(tab);
                part.rect = tabRect(tab).toAlignedRect();
                part.selected = tab == chosen;
                parts.push_back(std::move(part));
            }
            return parts;
        },
        [this](int index, const QString& action) {
            if (action != QAccessibleActionInterface::pressAction()) return;
            // Parts are listed in the order of allSettingsTabs, so the index is turned back into a
            // tab by counting through the same list. An index past the end chooses nothing.
            int at = 0;
            for (SettingsTab tab : allSettingsTabs)
                if (at++ == index) return choose(tab);
        });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Settings groups"));
    setCursor(Qt::PointingHandCursor);
}

QRectF SettingsTabs::tabRect(SettingsTab tab) const {
    double x = 0;
    for (SettingsTab each : allSettingsTabs) {
        // Measured in the chosen style for every tab, so the tabs don't shift when the selection
        // moves. A title 50.3 wide gives 50.3 + 32, rounded up to 83, and the next tab starts at
        // 87.
        const double w = std::ceil(tabStyle(true).width(title(each)) + 2 * padding);
        if (each == tab) return QRectF(x, 0, w, height);
        x += w + spacing;
    }
    return {};
}

QSize SettingsTabs::sizeHint() const {
    // The right edge of the general tab stands for the whole width, which relies on that tab being
    // last in allSettingsTabs.
    return QSize(int(std::ceil(tabRect(SettingsTab::general).right())), height);
}

void SettingsTabs::setSelection(SettingsTab tab) {
    if (chosen == tab) return;
    chosen = tab;
    update();
    tellAccessiblePartsChanged();
}

void SettingsTabs::choose(SettingsTab tab) {
    setSelection(tab);
    // Emitted even when the tab was already chosen, so a listener must cope with a repeat.
    emit chosenTab(tab);
}

void SettingsTabs::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (SettingsTab tab : allSettingsTabs)
        if (tabRect(tab).contains(event->position())) return choose(tab);
}

void SettingsTabs::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (SettingsTab tab : allSettingsTabs) {
        const bool on = tab == chosen;
        const QRectF at = tabRect(tab);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(SettingsLook::shade));
            painter.drawRoundedRect(at, at.height() / 2, at.height() / 2);
        }
        tabStyle(on).draw(painter, at, title(tab), Palette::color(on ? Palette::ink : Palette::muted), Qt::AlignCenter);
    }
}

} // namespace lumera
