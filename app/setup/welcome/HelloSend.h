#pragma once

#include "setup/welcome/HelloPane.h"

namespace lumera {

// An agent sends a page: the prompt typed under "In Claude Code", the status line, the page
// arriving as a card, and Space to send again.
class HelloSend : public HelloPane {
    Q_OBJECT
public:
    using HelloPane::HelloPane;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRectF replayRect() const;
};

} // namespace lumera
