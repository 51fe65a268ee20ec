#include "style/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace lumera {

namespace {

// Hears the window's first paint, then lets go of it.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this paint and its flush to the screen.
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> work = std::move(work_);
                deleteLater();
                work();
            });
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> work) {
    if (window) new FirstPaint(window, std::move(work));
}

} // namespace lumera
