#include "style/TextField.h"

#include "style/Appearance.h"
#include "style/Palette.h"

#include <QKeyEvent>

namespace lumera {

TextField::TextField(Focus focus, QWidget* parent) : QLineEdit(parent), focus(focus) {}

bool TextField::keeps(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return !(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    }
}

// A line edit passes on the keys it has no use for (Return, Escape, the arrows up and down),
// and a passed key climbs to the window, whose one-key commands would act on it.
void TextField::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (keeps(*event)) event->accept();
}

void TextField::showEvent(QShowEvent* event) {
    QLineEdit::showEvent(event);
    if (focus == Focus::onShow && !event->spontaneous()) setFocus(Qt::OtherFocusReason);
}

// Qt hands the keyboard of a hidden widget to the next one in the window's tab chain, which
// may be another field: the reader's next keys would land there unseen.
void TextField::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && hasFocus()) clearFocus();
    QLineEdit::hideEvent(event);
}

void TextField::drawBare() {
    setFrame(false);
    followAppearance(this, [this] {
        QPalette colours = palette();
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, Palette::color(Palette::ink));
        colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted));
        setPalette(colours);
    });
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

} // namespace lumera
