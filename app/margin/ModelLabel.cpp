/*
 * Draws the current model's name with a chevron and opens a menu to change it. The stored setting
 * is the source of truth: refresh reads it into current, and choose writes it and then refreshes,
 * so name, tooltip and width change together. A click reaches pop, which runs the menu from build
 * and then deletes it. sizeHint and paintEvent do the same width sum and have to change together.
 */
#include "margin/ModelLabel.h"

#include "margin/MarginAccessible.h"
#include "reader/ReaderSettings.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QSettings>
#include <cmath>

namespace lumera {

namespace {

// Rounded to whole points; measuring and drawing both use it.
double labelChevronSide() {
    return std::round(TextStyle::tinyBold().size);
}

// Writes the alpha into the colour string, so a style sheet can take a translucent colour.
QString hex(Palette::Member member, double opacity = 1.0) {
    return Palette::color(member, opacity).name(QColor::HexArgb);
}

} // namespace

// The first offered model merely fills current until refresh runs, so the list must not be empty.
// The settings are kept by reference and must outlive the label.
ModelLabel::ModelLabel(QSettings& settings, QWidget* parent)
    : Pressable(parent), settings(settings), current(ModelChoice::all().front()) {
    setFixedHeight(int(labelHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    MarginAccessible::mark(this, MarginAccessible::Role::button);
    // Queued: the press that opened it has ended before the menu runs its own loop.
    connect(this, &Pressable::clicked, this, &ModelLabel::pop, Qt::QueuedConnection);
    refresh();
}

void ModelLabel::refresh() {
    const QVariant stored = settings.value(ReaderSettings::modelKey);
    // A missing key is passed as nullopt, so it is not mistaken for a stored id.
    current =
        ModelChoice::choice(stored.isValid() ? std::optional(stored.toString()) : std::nullopt);
    setToolTip(current.trait);
    setAccessibleName(QStringLiteral("Model"));
    setAccessibleDescription(current.name);
    updateGeometry();
    adjustSize();
    update();
}

void ModelLabel::choose(const QString& id) {
    if (id == current.id) return;
    settings.setValue(ReaderSettings::modelKey, id);
    refresh();
}

QMenu* ModelLabel::build() {
    // The setting may have been changed elsewhere, and the check mark below is set from current.
    refresh();
    auto* menu = new QMenu;
    menu->setFont(TextStyle::body().font());
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 5px; color: %3; }"
                       "QMenu::item { padding: 5px 24px 5px 28px; border-radius: 6px; }"
                       "QMenu::item:selected { background: %4; }"
                       "QMenu::section { color: %5; padding: 4px 12px; }")
            .arg(hex(Palette::card), hex(Palette::edge, 0.14), hex(Palette::ink),
                 hex(Palette::wash), hex(Palette::muted)));
    menu->addSection(QStringLiteral("Model"));
    // The group is exclusive by default, so one item is checked at a time. As the menu's child it
    // goes when the menu does.
    auto* group = new QActionGroup(menu);
    for (const ModelChoice& entry : ModelChoice::all()) {
        QAction* item = menu->addAction(entry.name + QStringLiteral(" — ") + entry.trait);
        item->setCheckable(true);
        item->setChecked(entry == current);
        item->setData(entry.id);
        group->addAction(item);
        QPointer<ModelLabel> self(this);
        connect(item, &QAction::triggered, this, [self, id = entry.id] {
            if (self) self->choose(id);
        });
    }
    return menu;
}

void ModelLabel::pop() {
    QPointer<QMenu> menu = build();
    // Lines up the right edges, 4 points under the label: if the label ends at x 900 and the menu
    // is 240 wide, the menu starts at 660.
    const QPoint corner = mapToGlobal(QPoint(width(), int(labelHeight) + 4));
    menu->exec(corner - QPoint(menu->sizeHint().width(), 0));
    // The label or the menu may be destroyed while exec runs its loop, so no member is used after
    // it, and the pointer turns null if the menu is already gone.
    delete menu;
}

QSize ModelLabel::sizeHint() const {
    // A name 41.3 wide with a chevron of 9 gives 8 + 42 + 4 + 9 + 8 = 71.
    const double w = padding + std::ceil(TextStyle::action().width(current.name)) + spacing +
                     labelChevronSide() + padding;
    return {int(std::ceil(w)), int(labelHeight)};
}

void ModelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (hovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, 0.1));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }
    const QColor color = Palette::color(hovering() ? Palette::ink : Palette::marginMuted);
    const TextStyle action = TextStyle::action();
    // The extra point gives the text some slack and is taken off again for the chevron, which
    // stays where sizeHint counted it.
    const double textWidth = std::ceil(action.width(current.name)) + 1;
    action.draw(painter, QRectF(padding, 0, textWidth, r.height()), current.name, color);
    Icons::draw(painter, QRectF(padding + textWidth - 1 + spacing, 0, labelChevronSide(), r.height()),
                QStringLiteral("chevron.down"), color, labelChevronSide());
}

} // namespace lumera
