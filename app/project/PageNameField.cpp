#include "project/PageNameField.h"

#include "style/Palette.h"
#include "style/TextField.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace lumera {

PageNameField::PageNameField(const QString& placeholder, const TextStyle& style,
                             ProjectPageHost& host, const ProjectPageHost::Renaming& target,
                             QWidget* parent)
    : QWidget(parent), host(&host), target_(target), style(style) {
    setObjectName(QStringLiteral("PageNameField"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* field = new TextField(TextField::Focus::onShow, this);
    field->drawBare();
    edit = field;
    edit->setFont(style.font());
    edit->setPlaceholderText(placeholder);
    edit->setAccessibleName(placeholder);
    edit->setTextMargins(0, 0, 0, 0);
    edit->setText(host.renameDraft());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, &host, &ProjectPageHost::setRenameDraft);
    // It takes the keyboard as it shows; then the whole name is chosen, so typing replaces it.
    QTimer::singleShot(0, edit, [edit = edit] { edit->selectAll(); });
}

// A field that leaves the screen while its rename goes on keeps the draft, as when the
// reader goes to another place with the field open.
PageNameField::~PageNameField() {
    edit->removeEventFilter(this);
    end(true);
}

void PageNameField::retire() { host = nullptr; }

void PageNameField::end(bool commit) {
    if (!host || host->renaming() != std::optional(target_)) return;
    host->endRenaming(commit);
}

QSize PageNameField::sizeHint() const {
    return QSize(int(style.width(edit->text()) + 2 * bleed + 8), int(style.line));
}

bool PageNameField::eventFilter(QObject* watched, QEvent* event) {
    // Focus given to another control keeps the draft; a menu or another window taking it
    // for a while does not end the rename.
    if (watched == edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) end(true);
    }
    if (watched == edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            end(key != Qt::Key_Escape);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PageNameField::tellFrame() {
    if (host && isVisible()) host->setRenameFrame(QRectF(mapToGlobal(QPoint(0, 0)), size()));
}

void PageNameField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    edit->setGeometry(rect().adjusted(bleed, 0, -bleed, 0));
    tellFrame();
}

void PageNameField::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    tellFrame();
}

void PageNameField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::wash));
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace lumera
