/*
 * Builds a settings row from a title, a second line and a control, and keeps the second line in
 * step with its state. setDetail() and setFailure() store their text and go through follow(),
 * which asks secondLine() what to show. The sub and off states work apart from the text: one moves
 * the left margin and paints a bar, the other disables and dims the whole row.
 */
#include "settings/SettingsRow.h"

#include "settings/SettingsLook.h"
#include "style/Labels.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr int barInset = 8;
constexpr int barEnds = 14;
constexpr int wrapLines = 12;

} // namespace

SettingsRow::SettingsRow(const QString& title, QWidget* control, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("settingsRow", true);
    setMinimumHeight(minimumHeight);
    titleLabel = new StyledLabel(&TextStyle::body, Palette::text, this);
    titleLabel->setText(title);
    second = new StyledLabel(&TextStyle::small, Palette::muted, this);
    SettingsLook::wrap(second, wrapLines);
    // Hidden until follow() finds text for it, so a row without a detail is no taller than its
    // title needs.
    second->hide();
    auto* labels = new QVBoxLayout;
    labels->setSpacing(2);
    labels->setContentsMargins(0, 0, 0, 0);
    labels->addWidget(titleLabel);
    labels->addWidget(second);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(24);
    row->addLayout(labels, 1);
    row->addSpacing(12);
    // Has to come after the row layout is made, since setControl() fetches it through layout().
    setControl(control);
    setAccessibleName(title);
}

void SettingsRow::setControl(QWidget* control) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (controlWidget) {
        row->removeWidget(controlWidget);
        // The old control is deleted later, not at once, so a control may be replaced from within
        // its own signal.
        controlWidget->deleteLater();
    }
    controlWidget = control;
    if (control) {
        control->setParent(this);
        row->addWidget(control, 0, Qt::AlignVCenter | Qt::AlignRight);
        control->show();
    }
}

void SettingsRow::setDetail(const std::optional<QString>& text) {
    detail = text;
    follow();
}

void SettingsRow::setFailure(const std::optional<QString>& text) {
    failure = text;
    follow();
}

void SettingsRow::setSub(bool on) {
    sub = on;
    layout()->setContentsMargins(sub ? subIndent : 0, 8, 0, 8);
    update();
}

void SettingsRow::setOff(bool on) {
    off = on;
    setEnabled(!off);
    WidgetEffect::of(this).setOpacity("off", off ? SettingsLook::offOpacity : 1);
}

// A failure wins even when its text is empty; the line is then hidden and the detail stays out of
// sight until the failure is cleared.
QString SettingsRow::secondLine() const { return failure ? *failure : detail.value_or(QString()); }

void SettingsRow::follow() {
    second->setText(secondLine());
    second->setColor(failure ? SettingsLook::alert : Palette::muted);
    second->setVisible(!secondLine().isEmpty());
}

void SettingsRow::paintEvent(QPaintEvent*) {
    if (!sub) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(SettingsLook::line));
    // The bar ends 14 short of the top and bottom: a row 52 high gets a bar 24 high. Below 28 the
    // height is held at 0.
    const QRectF bar(barInset, barEnds, 2, std::max(0, height() - 2 * barEnds));
    painter.drawRoundedRect(bar, 1, 1);
}

} // namespace lumera
