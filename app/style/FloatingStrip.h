#pragma once

#include "style/Pressable.h"

#include <QWidget>
#include <functional>

namespace lumera {

class PanelEffect;

// The chrome of a floating strip (the import strip, the notice banner): a rounded panel on
// the surface colour with a hairline border and a soft shadow; it comes and goes with a
// fade and a move of 4 points.
class FloatingStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr double corner = 12;
    static constexpr int sideMargin = 12;
    static constexpr int endMargin = 4;

    explicit FloatingStrip(QWidget* parent = nullptr);

    // Shows the strip with its entrance; `hide` leaves with the same movement, then hides.
    void arrive();
    void leave(std::function<void()> gone = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelEffect* effect;
};

// The reader's button: a ghost (text on a hover wash) or a primary (solid) button, never
// taking keyboard focus.
class ReaderButton : public Pressable {
    Q_OBJECT
public:
    enum class Kind { primary, ghost };
    enum class Size { regular, small };

    ReaderButton(const QString& title, Kind kind, Size size, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return words; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString words;
    Kind kind;
    Size size;
};

} // namespace lumera
