#pragma once

#include "style/AccessibleControl.h"

#include <QWidget>
#include <functional>

namespace lumera {

// A small floating capsule that leads to notes out of view: its title as plain text on the
// raised fill, outlined inside by a hairline; the whole capsule takes the click, never the
// keyboard focus. A screen reader meets it as a button named by its title.
class MarginPill : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    MarginPill(const QString& title, std::function<void()> action, QWidget* parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    void press();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString title_;
    std::function<void()> action_;
};

} // namespace lumera
