/*
 * Puts a bare text field over a tree line and passes each edit to the host as the rename draft.
 * Return, lost focus and Escape all lead to end(), which asks the host whether this target is
 * still being renamed before ending anything. The host is held weakly, so the field does nothing
 * once it is destroyed or retire() has been called.
 */
#include "sidebar/NameField.h"

#include "sidebar/SidebarMetrics.h"
#include "sidebar/SidebarPieces.h"
#include "sidebar/SidebarRowDelegate.h"
#include "style/Palette.h"
#include "style/TextField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace lumera {

namespace M = SidebarMetrics;

NameField::NameField(SidebarHost& host, const SidebarHost::Renaming& target,
                           const SidebarLine& line, QWidget* parent)
    : QWidget(parent), host(&host), target_(target), line(line) {
    setObjectName(QStringLiteral("HubNameField"));
    auto* field = new TextField(TextField::Focus::onShow, this);
    field->drawBare();
    edit = field;
    edit->setFont(SidebarRowDelegate::branchFont(line.depth, true));
    edit->setPlaceholderText(target.kind == SidebarHost::Renaming::Kind::project
                                 ? QStringLiteral("Project")
                                 : QStringLiteral("Folder"));
    // Setting text from code does not emit textEdited, so filling in the draft does not write it
    // back to the host.
    edit->setText(host.renameDraft());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, &host, &SidebarHost::setRenameDraft);
    connect(edit, &QLineEdit::returnPressed, this, [this] { end(true); });
    // It takes the keyboard as it shows; then the whole name is chosen, so typing replaces it.
    QTimer::singleShot(0, edit, [edit = edit] { edit->selectAll(); });
}

// Return stays connected, but end() stops at the null host.
void NameField::retire() {
    host = nullptr;
    edit->removeEventFilter(this);
}

void NameField::end(bool commit) {
    if (!host || host->renaming() != std::optional(target_)) return;
    host->endRenaming(commit);
}

bool NameField::eventFilter(QObject* watched, QEvent* event) {
    // Focus given to another control keeps the draft; a menu or another window taking it
    // for a while does not end the rename.
    if (watched == edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) end(true);
    }
    // Escape is consumed here, while a focus loss goes on to the line edit, which needs it for its
    // own state.
    if (watched == edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        end(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void NameField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double left = SidebarRowDelegate::titleLeft(line);
    // The field starts 2 before the title and stops 8 short of the edge: with a width of 240 and a
    // title at 60 it runs from 58 to 232. A line too narrow for that gets width 0, not a negative
    // one.
    edit->setGeometry(QRectF(left - 2, 0, std::max(0.0, width() - left - 8 + 2), height()).toRect());
}

void NameField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::wash));
    painter.drawRoundedRect(rect(), M::radius, M::radius);
    FolderMark::draw(painter, M::chevronRect(line.depth, height()), line.dot,
                        line.kind == SidebarLine::Kind::project);
}

} // namespace lumera
