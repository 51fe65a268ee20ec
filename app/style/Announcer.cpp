#include "style/Announcer.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>

namespace lumera {

namespace {

// The accessibility bus says whether a screen reader asked for it; without the bus, Qt knows
// whether any assistive technology listens.
class DesktopReader : public Announcer::ScreenReader {
public:
    bool running() const override {
        QDBusInterface status(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties"),
                              QDBusConnection::sessionBus());
        // A bus that does not answer must not hold up the page.
        status.setTimeout(300);
        if (status.isValid()) {
            const QDBusReply<QVariant> reply =
                status.call(QStringLiteral("Get"), QStringLiteral("org.a11y.Status"),
                            QStringLiteral("ScreenReaderEnabled"));
            if (reply.isValid())
                return reply.value().toBool();
        }
        return QAccessible::isActive();
    }

    // Qt has no announcement of its own: a hidden alert in the front window takes the text,
    // and screen readers read an alert as it appears. An alert has no priority to raise.
    void say(const QString& text, bool) override {
        QWidget* window = QApplication::activeWindow();
        if (!window)
            return;
        if (!alert_ || alert_->window() != window) {
            delete alert_;
            alert_ = new QLabel(window);
            alert_->setFixedSize(1, 1);
            alert_->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        alert_->setTextFormat(Qt::PlainText);
        alert_->setAccessibleName(text);
        alert_->show();
        QAccessibleEvent alert(alert_, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        QAccessibleEvent named(alert_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }

private:
    QPointer<QLabel> alert_;
};

} // namespace

std::unique_ptr<Announcer::ScreenReader> Announcer::ScreenReader::desktop() {
    return std::make_unique<DesktopReader>();
}

Announcer::Announcer(std::unique_ptr<ScreenReader> reader, Clock clock)
    : reader_(std::move(reader)), clock_(std::move(clock)) {}

void Announcer::announce(const QString& text, bool high) {
    const QString said = text.trimmed();
    if (said.isEmpty() || !reader_ || !reader_->running())
        return;
    const double now = clock_();
    if (last_ && last_->text == said && now - last_->at < repeatAfter)
        return;
    last_ = Said{said, now};
    reader_->say(said, high);
}

Announcer& Announcer::shared() {
    static Announcer announcer(ScreenReader::desktop(), [] {
        static QElapsedTimer elapsed;
        if (!elapsed.isValid())
            elapsed.start();
        return double(elapsed.nsecsElapsed()) / 1e9;
    });
    return announcer;
}

void announce(const QString& text, bool high) { Announcer::shared().announce(text, high); }

} // namespace lumera
