#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace lumera {

// The one way the application speaks a short text to a screen reader user. The same text is
// not said again within 1.5 s, so a message repeated every second is heard every other time.
// Main thread only.
class Announcer {
public:
    // What the desktop offers: whether a screen reader runs, and saying a text through it.
    class ScreenReader {
    public:
        virtual ~ScreenReader() = default;
        virtual bool running() const = 0;
        // `high`: said before whatever the screen reader was saying.
        virtual void say(const QString& text, bool high) = 0;
        // The desktop's accessibility bus and the window in front.
        static std::unique_ptr<ScreenReader> desktop();
    };
    // Seconds on a clock that never goes back.
    using Clock = std::function<double()>;

    static constexpr double repeatAfter = 1.5;

    Announcer(std::unique_ptr<ScreenReader> reader, Clock clock);

    void announce(const QString& text, bool high = false);

    // The application's own, over the desktop.
    static Announcer& shared();

private:
    struct Said {
        QString text;
        double at = 0;
    };
    std::unique_ptr<ScreenReader> reader_;
    Clock clock_;
    std::optional<Said> last_;
};

// Says `text` to a screen reader user through the application's announcer.
void announce(const QString& text, bool high = false);

} // namespace lumera
