/*
 * Keeps one current line of text with a flag telling progress from a notice, and emits
 * noticeChanged when either changes. Reports and held notices both go through setNotice; a report
 * also starts a timer that may take the line away again.
 */
#include "notices/NoticeModel.h"

#include "Platform/AppSupport.h"
#include "Platform/ErrorSentence.h"
#include "platform/Notice.h"

#include <QApplication>
#include <QTimer>

namespace lumera {

void NoticeModel::setNotice(const std::optional<QString>& text) {
    // The same text still counts as a change when it was showing as progress, because the flag
    // flips.
    if (text == notice_ && !noticeIsProgress_) return;
    notice_ = text;
    noticeIsProgress_ = false;
    emit noticeChanged();
}

void NoticeModel::showProgress(const QString& text) {
    if (text == notice_ && noticeIsProgress_) return;
    notice_ = text;
    noticeIsProgress_ = true;
    emit noticeChanged();
}

void NoticeModel::report(const QString& text) {
    setNotice(text);
    if (!AppSupport::isOverridden()) postNotification(text);
    clearNoticeLater(text);
}

void NoticeModel::reportError(const std::exception_ptr& error) {
    report(errorSentence(error));
}

void NoticeModel::holdNotice(const QString& text) {
    heldNotice_ = text;
    setNotice(text);
}

// A timer of the model's own rather than a sleeping coroutine: a notice still showing at
// quit then leaves nothing pending behind.
void NoticeModel::clearNoticeLater(const QString& text) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, text] {
        timer->deleteLater();
        // Clears only its own text: if B replaced A after two seconds, A's timer finds B and
        // leaves it.
        if (notice_ == text && heldNotice_ != text) setNotice(std::nullopt);
    });
    timer->start(noticeLifetime);
}

void NoticeModel::postNotification(const QString& text) {
    QApplication::beep();
    DesktopNotification::post(text);
}

} // namespace lumera
