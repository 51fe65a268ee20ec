/*
 * Paints the field and restore arrow of one shortcut and turns presses on them into calls on the
 * ShortcutRecording it was given. It keeps no recording state of its own: text, size, tooltip and
 * arrow are worked out from that object each time they are needed. The object's changed signal
 * leads to follow(), which refreshes them all. Because the recording outlives a press, hiding or
 * destroying the widget has to stop it.
 */
#include "settings/ShortcutRecorder.h"

#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"
#include "style/Icons.h"

#include <QAccessibleActionInterface>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

constexpr double restoreSide = 22;
constexpr double spacing = 6;

// Measuring and drawing both take their style from here with the same flag; otherwise fieldRect()
// would not fit the text that is painted.
TextStyle fieldStyle(bool recording) {
    TextStyle style = SettingsLook::medium(TextStyle::body());
    style.tracking = recording ? 0 : 1.0 / style.size; // one point
    return style;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(ShortcutRecording& recording, ShortcutRecording::Shortcut shortcut,
                                   QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), recording(recording), shortcut(shortcut) {
    // The field and the restore arrow are buttons of their own to a screen reader.
    setAccessibleParts([this] { return accessibleButtons(); },
                       [this](int index, const QString& action) {
                           if (action != QAccessibleActionInterface::pressAction()) return;
                           if (index == 0) return record();
                           // The arrow may have gone since the parts were last read, so it is
                           // checked again before restoring.
                           if (showsRestore()) this->recording.restore(this->shortcut);
                       });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&recording, &ShortcutRecording::changed, this, &ShortcutRecorder::follow);
    follow();
}

ShortcutRecorder::~ShortcutRecorder() {
    // A recording left running would keep its key filter on the application and leave the host's
    // shortcuts without the registerShortcuts() call that stop() makes.
    if (recording.isRecording()) recording.stop();
}

void ShortcutRecorder::record() {
    // A press records a new shortcut, or stops the recording under way.
    if (isRecording())
        recording.stop();
    else
        recording.start(shortcut, window()->windowHandle());
}

QString ShortcutRecorder::restoreName() const {
    return QStringLiteral("Restore ") + recording.defaultCombo(shortcut).display();
}

std::vector<AccessiblePart> ShortcutRecorder::accessibleButtons() const {
    std::vector<AccessiblePart> buttons;
    AccessiblePart field;
    field.key = QStringLiteral("field");
    field.name = fieldText();
    field.description = toolTip();
    field.rect = fieldRect().toAlignedRect();
    // The field goes in first because the press handler takes index 0 for it and any other index
    // for the arrow.
    buttons.push_back(std::move(field));
    if (showsRestore()) {
        AccessiblePart restore;
        restore.key = QStringLiteral("restore");
        restore.name = restoreName();
        restore.rect = restoreRect().toAlignedRect();
        buttons.push_back(std::move(restore));
    }
    return buttons;
}

// While nothing is recorded action() is empty, and an empty optional never equals a shortcut. A
// recording of the other shortcut is false here too.
bool ShortcutRecorder::isRecording() const { return recording.action() == shortcut; }

QString ShortcutRecorder::fieldText() const {
    return isRecording() ? QStringLiteral("Type shortcut\u2026") : recording.current(shortcut).display();
}

bool ShortcutRecorder::showsRestore() const {
    return !isRecording() && !(recording.current(shortcut) == recording.defaultCombo(shortcut));
}

QRectF ShortcutRecorder::fieldRect() const {
    const double text = fieldStyle(isRecording()).width(fieldText());
    // The minimum applies to the text before the padding is added: text 60.2 wide counts as 72,
    // text 90.2 wide as 91, each plus the padding on both sides.
    const double w = std::max<double>(minimumField, std::ceil(text)) + 2 * SettingsLook::fieldPadding;
    return QRectF(0, 0, w, SettingsLook::fieldHeight);
}

QRectF ShortcutRecorder::restoreRect() const {
    const QRectF field = fieldRect();
    // The arrow's square starts 6 past the field and is centred on its height, so it moves along
    // when the text changes the field's width.
    return QRectF(field.right() + spacing, (field.height() - restoreSide) / 2, restoreSide, restoreSide);
}

QSize ShortcutRecorder::sizeHint() const {
    // Room for the arrow is kept so the field does not jump when it comes and goes.
    return QSize(int(std::ceil(restoreRect().right())), int(SettingsLook::fieldHeight));
}

void ShortcutRecorder::follow() {
    // Set before the accessible parts are announced, since the field's description is read from
    // the tooltip.
    setToolTip(isRecording() ? QStringLiteral("Press a key with Ctrl, Alt or Super. Esc cancels.")
                             : QStringLiteral("Click to record a new shortcut"));
    // The size hint follows the text, so the surrounding layout has to ask for it again.
    updateGeometry();
    update();
    tellAccessiblePartsChanged();
}

void ShortcutRecorder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field = fieldRect();
    SettingsLook::paintFieldCapsule(painter, field);
    const bool on = isRecording();
    if (on) {
        painter.setPen(QPen(Palette::color(Palette::text), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The 1.5 wide pen is centred on its path, so moving the path in by 0.75 keeps the whole
        // outline inside the field.
        const QRectF inner = field.adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    }
    fieldStyle(on).draw(painter, field, fieldText(), Palette::color(on ? Palette::muted : Palette::text),
                        Qt::AlignCenter);
    // Insets of 4 leave a 14 wide glyph in the 22 wide square, yet the whole square takes the
    // click.
    if (showsRestore())
        Icons::draw(painter, restoreRect().adjusted(4, 4, -4, -4), QStringLiteral("arrow.uturn.backward"),
                    Palette::color(Palette::muted), restoreSide - 8);
}

void ShortcutRecorder::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    if (showsRestore() && restoreRect().contains(event->position())) {
        recording.restore(shortcut);
        return;
    }
    if (fieldRect().contains(event->position())) record();
}

void ShortcutRecorder::hideEvent(QHideEvent* event) {
    // A hidden field can't show that keys are being caught, so the recording ends with it.
    if (recording.isRecording()) recording.stop();
    QWidget::hideEvent(event);
}

} // namespace lumera
