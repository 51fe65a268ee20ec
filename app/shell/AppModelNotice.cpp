#include "Platform/AppSupport.h"
#include "platform/Notice.h"
#include "shell/AppModel.h"
#include "Platform/ErrorSentence.h"

#include <QApplication>
#include <QCoroTimer>

namespace lumera {

void AppModel::setNotice(const std::optional<QString>& text) {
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
    clearNotice(text);
}

void AppModel::reportError(const std::exception_ptr& error) {
    report(errorSentence(error));
}

void AppModel::holdNotice(const QString& text) {
    heldNotice_ = text;
    setNotice(text);
}

QCoro::Task<> AppModel::clearNotice(QString text) {
    QPointer<AppModel> model(this);
    co_await QCoro::sleepFor(noticeLifetime);
    if (!model || model->notice_ != text || model->heldNotice_ == text) co_return;
    model->setNotice(std::nullopt);
}

void AppModel::postNotification(const QString& text) {
    QApplication::beep();
    DesktopNotification::post(text);
}

} // namespace lumera
