#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace lumera {

// How far a margin button has turned to its hover colour, 0 to 1, moving on the quick curve
// whenever the pointer comes or goes and repainting its owner; a new move stops the last.
class MarginHoverBlend : public QObject {
    Q_OBJECT
public:
    explicit MarginHoverBlend(QWidget* owner);

    void follow(bool hovering);
    double value() const { return amount; }
    // The colour between `rest` and `hover` at the present amount.
    QColor mix(const QColor& rest, const QColor& hover) const;

private:
    QWidget* owner;
    double amount = 0;
    QPointer<QVariantAnimation> running;
};

} // namespace lumera
