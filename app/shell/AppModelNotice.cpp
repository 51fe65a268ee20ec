/*
 * Keeps a single current notice, either plain or progress, and signals when it changes. Reports
 * also post a desktop notification, unless AppSupport is overridden, and start a timer that clears
 * them. A held notice outlasts such a timer.
 */
#include "Platform/AppSupport.h"
#include "platform/Notice.h"
#include "shell/AppModel.h"
#include "Platform/ErrorSentence.h"

#include <QApplication>
#include <QTimer>

namespace lumera {

void AppModel::setNotice(const std::optional<QString>& text) {
    // The same text still counts as a change if it was showing as progress, because its kind
    // changes.
    if (text == notice_ && !noticeIsProgress_) return;
    notice_ = text;
    noticeIsProgress_ = false;
    emit noticeChanged();
}

void AppModel::showProgress(const QString& text) {
    if (text == notice_ && noticeIsProgress_) return;
    notice_ = text;
    noticeIsProgress_ = true;
    emit noticeChanged();
}

void AppModel::report(const QString& text) {
    setNotice(text);
    if (!AppSupport::isOverridden()) postNotification(text);
    clearNoticeLater(text);
}

void AppModel::reportError(const std::exception_ptr& error) {
    report(errorSentence(error));
}

void AppModel::holdNotice(const QString& text) {
    heldNotice_ = text;
    setNotice(text);
}

// A timer of the model's own rather than a sleeping coroutine: a notice still showing at
// quit then leaves nothing pending behind.
void AppModel::clearNoticeLater(const QString& text) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, text] {
        timer->deleteLater();
        // A timer started for one text leaves a different, newer one alone.
        if (notice_ == text && heldNotice_ != text) setNotice(std::nullopt);
    });
    timer->start(noticeLifetime);
}

void AppModel::postNotification(const QString& text) {
    QApplication::beep();
    DesktopNotification::post(text);
}

} // namespace lumera
