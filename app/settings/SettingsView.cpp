/*
 * Shows the settings column and swaps its page to match the tab held in the preferences. A pick on
 * the tab bar is written to the preferences first, and follow() then reads it back, so a change
 * made elsewhere takes the same path. follow() replaces the page only when the tab differs, and
 * fit() sizes the column by hand after a new page, a resize, a typography change or a layout
 * request.
 */
#include "settings/SettingsView.h"

#include "settings/AppearanceSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/ReadingSettings.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "settings/SettingsTabs.h"
#include "style/Labels.h"
#include "style/Typography.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

SettingsView::SettingsView(Preferences& preferences, SettingsHost& host, QWidget* parent)
    : QScrollArea(parent), preferences(preferences), host(host) {
    setObjectName(QStringLiteral("SettingsView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // The scroll area must leave the column's size alone, because fit() sets both its width and
    // its height.
    setWidgetResizable(false);
    column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    stack = new QVBoxLayout(column);
    stack->setContentsMargins(sidePadding, 40, sidePadding, 48);
    stack->setSpacing(0);
    auto* title = new StyledLabel(&SettingsLook::placeTitle, Palette::ink, column);
    title->setText(QStringLiteral("Settings"));
    title->setAccessibleDescription(QStringLiteral("heading"));
    stack->addWidget(title);
    stack->addSpacing(16);
    bar = new SettingsTabs(column);
    stack->addWidget(bar, 0, Qt::AlignLeft);
    // This stretch stays the last item: it takes up spare height below the page, and follow()
    // inserts pages just before it.
    stack->addStretch(1);
    setWidget(column);
    // The scroll area asks its content to fill: filled, it would hide the desk behind a paper
    // rectangle and count as opaque, so a scroll would move its pixels and leave copies.
    column->setAutoFillBackground(false);
    column->installEventFilter(this);
    connect(bar, &SettingsTabs::chosenTab, this, &SettingsView::choose);
    connect(&preferences, &Preferences::changed, this, [this](const QString& key) {
        // An empty key counts as a change that may touch any preference, the tab included.
        if (key.isEmpty() || key == QLatin1String(Preferences::tabKey)) follow();
    });
    connect(&Typography::shared(), &Typography::changed, this, &SettingsView::fit);
    follow();
}

void SettingsView::choose(SettingsTab tab) {
    preferences.set(QString::fromLatin1(Preferences::tabKey), rawValue(tab));
    // Harmless if the change signal has already led here, since follow() keeps a page that matches
    // the tab.
    follow();
}

void SettingsView::follow() {
    const SettingsTab tab = preferences.tab();
    bar->setSelection(tab);
    // Without this test each signal would rebuild the page and throw the reader back to the top.
    // When there is no page yet, it is built even if the tab equals the initial value of shown.
    if (currentPage && tab == shown) return;
    shown = tab;
    // currentPage is a QPointer, so it turns null here and stays null if the host gives no page.
    delete currentPage;
    switch (tab) {
    case SettingsTab::reading: currentPage = new ReadingSettings(preferences, column); break;
    case SettingsTab::appearance: currentPage = new AppearanceSettings(preferences, Typography::shared(), column); break;
    case SettingsTab::agents: currentPage = host.makeAgentsPage(column); break;
    case SettingsTab::general: currentPage = new GeneralSettings(host, column); break;
    }
    if (currentPage) {
        currentPage->setObjectName(QStringLiteral("SettingsPage"));
        // Title, spacing, bar and stretch make four items, so the page goes in at index 3, ahead
        // of the stretch.
        stack->insertWidget(stack->count() - 1, currentPage);
    }
    fit();
    verticalScrollBar()->setValue(0);
}

void SettingsView::fit() {
    // The padded column is at most 664 wide, centred; narrower it shrinks with the view.
    const int width = std::min(viewport()->width(), columnWidth + 2 * sidePadding);
    column->setFixedWidth(width);
    column->adjustSize();
    // The largest of the three heights is taken so that wrapped text, whose height depends on the
    // width, isn't cut off.
    const int height = std::max({stack->totalHeightForWidth(width), stack->totalMinimumSize().height(),
                                 stack->totalSizeHint().height()});
    // A short page is stretched to the viewport's height; a taller one keeps its own height and
    // scrolls.
    column->resize(width, std::max(height, viewport()->height()));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

// The new fit waits for the event loop, so the layout has dealt with the request before it is
// measured. The event itself still goes on to the column.
bool SettingsView::eventFilter(QObject* watched, QEvent* event) {
    // Rows that come and go change the column's height.
    if (watched == column && event->type() == QEvent::LayoutRequest) QTimer::singleShot(0, this, &SettingsView::fit);
    return QScrollArea::eventFilter(watched, event);
}

void SettingsView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fit();
}

} // namespace lumera
