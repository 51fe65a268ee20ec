#pragma once

#include <QPointer>
#include <QWidget>

namespace lumera {

// The soft shadow under the source pane, drawn by a sibling behind it from one cached image:
// a graphics effect on the pane itself would draw the whole pane again off screen on every
// change inside it. It follows the pane's place, size and visibility.
class SourcePaneShadow : public QWidget {
    Q_OBJECT
public:
    static constexpr double opacity = 0.14;
    static constexpr double radius = 22;
    static constexpr double drop = 10;

    explicit SourcePaneShadow(QWidget* pane);

    // The shadow's rectangle around a pane at `pane`, in the parent's coordinates.
    static QRect around(const QRect& pane);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> pane_;
};

} // namespace lumera
