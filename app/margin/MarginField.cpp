/*
 * Wraps a one-line editor in a fixed-height widget that draws its own underline, and turns the
 * editor's Return and Escape into signals. The editor holds the text and the keyboard focus. This
 * widget watches its events through a filter and repaints when focus moves, so the line colour is
 * worked out at paint time and not stored.
 */
#include "margin/MarginField.h"

#include "margin/MarginStyles.h"
#include "style/Appearance.h"
#include "style/Typography.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

MarginField::MarginField(const QString& placeholder, StyledLabel::StyleMaker style, int height,
                         QWidget* parent)
    : QWidget(parent), field(new TextField(TextField::Focus::onClick, this)),
      style(std::move(style)) {
    auto* column = new QVBoxLayout(this);
    // The bottom margin of 1 keeps the editor off the last row, where paintEvent draws the
    // underline.
    column->setContentsMargins(0, 0, 0, 1);
    column->addWidget(field);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    field->setFrame(false);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->installEventFilter(this);
    // Focus given to this widget goes on to the editor.
    setFocusProxy(field);
    restyle();
    connect(field, &QLineEdit::returnPressed, this, &MarginField::send);
    connect(&Typography::shared(), &Typography::changed, this, &MarginField::restyle);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &MarginField::restyle);
}

void MarginField::setTyping(bool typing) {
    if (typing)
        field->setFocus(Qt::OtherFocusReason);
    else
        field->clearFocus();
}

void MarginField::restyle() {
    // The stored maker is called again each time, so the font follows the present type settings;
    // the name hides QWidget::style here.
    field->setFont(style().font());
    QPalette colors = field->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, Palette::color(Palette::ink));
    colors.setColor(QPalette::PlaceholderText, Palette::color(MarginStyles::muted));
    colors.setColor(QPalette::Highlight, Palette::color(MarginStyles::accent, 0.25));
    colors.setColor(QPalette::HighlightedText, Palette::color(Palette::ink));
    field->setPalette(colors);
    field->setTextMargins(0, 0, 0, 0);
    update();
}

bool MarginField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Focus goes before cancel is emitted, so a slot already finds typing() false;
            // returning true keeps Escape from the editor itself.
            field->clearFocus();
            emit cancel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MarginField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor line = Palette::color(typing() ? MarginStyles::accent : Palette::rule);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), line);
}

NoteReplyField::NoteReplyField(QWidget* parent)
    : MarginField(QStringLiteral("Write back"), &TextStyle::body, height, parent) {}

} // namespace lumera
