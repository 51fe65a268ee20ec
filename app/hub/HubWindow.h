#pragma once

#include <QMainWindow>
#include <QPointF>
#include <functional>

class QSettings;

namespace lumera {

// The hub, the application's one main window. Its owner sees input through three hooks:
// key presses no focused view took, the Copy command, and every left or right mouse press
// before it is dispatched; a fourth tells when the window stops being active. A key typed
// into a focused text field never reaches the key hook, even when the field let it climb,
// and an Escape that reaches the window ends there. The window keeps the system's own title
// bar and remembers its frame under "LumeraHub".
class HubWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int firstWidth = 1232;
    static constexpr int firstHeight = 768;
    static constexpr const char* frameKey = "LumeraHub";

    explicit HubWindow(QSettings& settings, QWidget* parent = nullptr);
    ~HubWindow() override;

    std::function<bool(const QKeyEvent&)> onKey;
    std::function<bool()> onCopy;
    std::function<void(const QMouseEvent&)> onMouseDown;
    // The window stopped being the active one: another window or program took the keys.
    std::function<void()> onResignActive;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void saveFrame();

    QSettings& settings;
    struct Press {
        quint64 time = 0;
        QPointF where{-1, -1};
        Qt::MouseButton button = Qt::NoButton;
        friend bool operator==(const Press&, const Press&) = default;
    };
    Press lastPress;
};

} // namespace lumera
