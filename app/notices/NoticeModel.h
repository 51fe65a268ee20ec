#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <optional>

namespace lumera {

// The one line the window shows about the application's work: something gone wrong, shown
// for a while or held until dismissed, or work under way. Main thread only.
class NoticeModel : public QObject {
    Q_OBJECT
public:
    explicit NoticeModel(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<QString>& notice() const { return notice_; }
    void setNotice(const std::optional<QString>& text);
    // A line of work under way ("Opening notes") rather than something gone wrong.
    void showProgress(const QString& text);
    bool noticeIsProgress() const { return noticeIsProgress_; }
    const std::optional<QString>& heldNotice() const { return heldNotice_; }
    // Shows the text, posts it unless the support folder is overridden, clears it later.
    void report(const QString& text);
    // The error's sentence, reported.
    void reportError(const std::exception_ptr& error);
    void holdNotice(const QString& text);
    void clearNoticeLater(const QString& text);
    // Beeps and posts a desktop notification at once; nothing waits for the answer.
    static void postNotification(const QString& text);
    // How long a reported notice shows; tests shorten it.
    std::chrono::milliseconds noticeLifetime{6000};

signals:
    void noticeChanged();

private:
    std::optional<QString> notice_;
    std::optional<QString> heldNotice_;
    bool noticeIsProgress_ = false;
};

} // namespace lumera
