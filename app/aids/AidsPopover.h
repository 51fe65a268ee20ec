#pragma once

#include <QWidget>

namespace lumera {

// A popover that floats above the control that opened it, its arrow on that control's top
// edge. It lies over the control's window rather than in a window of its own, so its corners
// and shadow need no compositor. It goes away as a popup does (a click outside it or on
// another window, Escape) and says so.
class AidsPopover : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrow = 8;
    static constexpr int corner = 12;
    static constexpr int shadow = 10; // room around the card for its shadow

    explicit AidsPopover(QWidget* anchor);
    ~AidsPopover() override;

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Places the card above `anchor`, centred on it and kept on its screen; below it when
    // there is no room above.
    void showAbove(QWidget* anchor);
    bool pointsDown() const { return down_; }
    // The card's rectangle in global coordinates.
    QRect globalCard() const;

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* anchor);

    QWidget* anchor_;
    bool placing_ = false;
    QWidget* content_ = nullptr;
    bool down_ = true;
    double arrowX_ = 0;
};

} // namespace lumera
